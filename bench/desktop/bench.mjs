// Runs the desktop benchmarks and prints their figures; started by run.sh inside a private D-Bus
// session and a virtual display. It prints and never fails on a missed target.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

const env = process.env;
const programBinary = required("QUARN_DESKTOP_BINARY");
const bareBinary = required("QUARN_BENCH_BARE_WINDOW");
const probeLibrary = required("QUARN_BENCH_PROBE");
const probeScript = required("QUARN_BENCH_PROBE_SCRIPT");
const startRuns = Number(env.QUARN_BENCH_START_RUNS ?? 5);
const transferRuns = Number(env.QUARN_BENCH_TRANSFER_RUNS ?? 3);
const bodyBytes = Number(env.QUARN_BENCH_BODY_BYTES ?? 50_000_000);
const settleMs = Number(env.QUARN_BENCH_SETTLE_MS ?? 3_000);
const launchTimeoutMs = 60_000;
const transferTimeoutMs = 300_000;

function required(name) {
  const value = env[name];
  if (!value || !existsSync(value)) {
    console.error(`bench: ${name} does not name a file (${value ?? "unset"})`);
    process.exit(2);
  }
  return value;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const fixed = (value, digits = 1) => (Number.isFinite(value) ? value.toFixed(digits) : "n/a");
const verdict = (ratio, target) => (Number.isFinite(ratio) ? (ratio <= target ? "meets" : "MISSES") : "n/a");

// ---- loopback server with one large answer ----------------------------------------------------

function startBodyServer() {
  // Printable ASCII, so the page's UTF-8 decoding produces one character per byte.
  const body = Buffer.alloc(bodyBytes);
  for (let index = 0; index < bodyBytes; index += 1) body[index] = 0x61 + (index % 26);
  const server = createServer((request, response) => {
    response.writeHead(200, {
      "Content-Type": "text/plain; charset=utf-8",
      "Content-Length": String(body.length),
      "Access-Control-Allow-Origin": "*",
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/large` }));
  });
}

function curlSeconds(url) {
  // Run asynchronously: the server answering it lives in this process.
  return new Promise((resolve, reject) => {
    const curl = spawn("curl", ["-s", "-o", "/dev/null", "-w", "%{time_total}", url]);
    let out = "";
    curl.stdout.on("data", (data) => (out += data));
    curl.on("exit", (code) => (code === 0 ? resolve(Number(out)) : reject(new Error(`curl exited ${code}`))));
  });
}

// ---- processes ------------------------------------------------------------------------------

function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[1]) === pid) found.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return found;
}

function processTree(pid) {
  const tree = [pid];
  for (let index = 0; index < tree.length; index += 1) tree.push(...childrenOf(tree[index]));
  return tree;
}

function pssKib(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

const ticksPerSecond = Number(spawnSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).stdout.trim()) || 100;

/** CPU seconds (user + system) of a process or thread from its stat file, or 0 once it has ended. */
function cpuSeconds(statPath) {
  try {
    const stat = readFileSync(statPath, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
  } catch {
    return 0;
  }
}

/** CPU use per process of the tree, and per thread of its first process, keyed by name. */
function cpuSample(rootPid) {
  const processes = new Map();
  for (const pid of processTree(rootPid)) {
    const name = `${commandName(pid)}[${pid}]`;
    processes.set(name, cpuSeconds(`/proc/${pid}/stat`));
  }
  const threads = new Map();
  for (const tid of readdirSync(`/proc/${rootPid}/task`)) {
    let name = "?";
    try {
      name = readFileSync(`/proc/${rootPid}/task/${tid}/comm`, "utf8").trim();
    } catch {
      continue;
    }
    threads.set(name, (threads.get(name) ?? 0) + cpuSeconds(`/proc/${rootPid}/task/${tid}/stat`));
  }
  return { processes, threads };
}

function cpuDifference(before, after) {
  const difference = (earlier, later) =>
    [...later].map(([name, seconds]) => [name, seconds - (earlier.get(name) ?? 0)]).filter(([, seconds]) => seconds >= 0.05);
  return { processes: difference(before.processes, after.processes), threads: difference(before.threads, after.threads) };
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Ends the launched program and whatever it started, each by its own id.
async function stopTree(child) {
  const tree = processTree(child.pid);
  const exited = new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once("exit", resolve)));
  child.kill("SIGTERM");
  await Promise.race([exited, sleep(5_000)]);
  for (const pid of tree) if (alive(pid)) process.kill(pid, "SIGKILL");
  await Promise.race([exited, sleep(2_000)]);
}

function readProbe(path) {
  if (!existsSync(path)) return [];
  return readFileSync(path, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => {
      const space = line.indexOf(" ");
      return { key: line.slice(0, space), value: line.slice(space + 1) };
    });
}

async function waitForProbe(path, done, timeoutMs, child) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const lines = readProbe(path);
    if (done(lines)) return lines;
    if (child.exitCode !== null) throw new Error(`the program ended early (status ${child.exitCode})`);
    if (Date.now() > deadline) throw new Error(`timed out; probe lines so far: ${JSON.stringify(lines)}`);
    await sleep(50);
  }
}

// Starts a program with the probe preloaded and a fresh data folder, so no earlier storage counts.
function launch(binary, config) {
  const home = mkdtempSync(join(tmpdir(), "quarn-bench-"));
  const out = join(home, "probe.txt");
  const child = spawn(binary, [], {
    stdio: ["ignore", "ignore", "pipe"],
    env: {
      ...env,
      LD_PRELOAD: probeLibrary,
      QUARN_BENCH_PROBE_OUT: out,
      QUARN_BENCH_PROBE_SCRIPT: probeScript,
      QUARN_BENCH_PROBE_CONFIG: JSON.stringify(config),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_CONFIG_HOME: join(home, "config"),
    },
  });
  let stderr = "";
  child.stderr.on("data", (data) => (stderr = (stderr + data).slice(-4_000)));
  return { child, out, home, stderr: () => stderr };
}

const valueOf = (lines, key) => lines.find((line) => line.key === key)?.value;
const notes = (lines) => lines.filter((line) => line.key === "note").map((line) => line.value);

// ---- (2) start-up and (3) memory after start ------------------------------------------------

async function startOnce(binary) {
  const run = launch(binary, {});
  try {
    const lines = await waitForProbe(run.out, (found) => valueOf(found, "first_paint_ms") !== undefined, launchTimeoutMs, run.child);
    await sleep(settleMs);
    const tree = processTree(run.child.pid);
    const processes = tree.map((pid) => ({ name: commandName(pid), pssKib: pssKib(pid) }));
    return {
      loadMs: Number(valueOf(lines, "load_started_ms")),
      committedMs: Number(valueOf(lines, "load_committed_ms")),
      finishedMs: Number(valueOf(lines, "load_finished_ms")),
      renderedMs: Number(valueOf(lines, "content_rendered_ms")),
      paintMs: Number(valueOf(lines, "first_paint_ms")),
      pssKib: processes.reduce((sum, entry) => sum + entry.pssKib, 0),
      processes,
    };
  } catch (error) {
    throw new Error(`${binary}: ${error.message}\n${run.stderr()}`);
  } finally {
    await stopTree(run.child);
    rmSync(run.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

function describeProcesses(processes) {
  return processes
    .filter((entry) => entry.pssKib > 0)
    .map((entry) => `${entry.name} ${fixed(entry.pssKib / 1024)} MB`)
    .join(", ");
}

async function startUpAndMemory() {
  const program = [];
  const bare = [];
  // Interleaved, so a slow spell of the machine weighs on both alike.
  for (let index = 0; index < startRuns; index += 1) {
    bare.push(await startOnce(bareBinary));
    program.push(await startOnce(programBinary));
  }
  const summary = (runs) => ({
    loadMs: median(runs.map((run) => run.loadMs)),
    committedMs: median(runs.map((run) => run.committedMs)),
    finishedMs: median(runs.map((run) => run.finishedMs)),
    renderedMs: median(runs.map((run) => run.renderedMs)),
    paintMs: median(runs.map((run) => run.paintMs)),
    pssKib: median(runs.map((run) => run.pssKib)),
    processes: runs[runs.length - 1].processes,
  });
  return { program: summary(program), bare: summary(bare), programRuns: program, bareRuns: bare };
}

// ---- (1) bridge throughput --------------------------------------------------------------------

async function throughput(url) {
  const curl = [];
  for (let index = 0; index < Math.max(transferRuns, 3); index += 1) curl.push((await curlSeconds(url)) * 1000);

  const run = launch(programBinary, { fetchUrl: url, runs: transferRuns, pageCostBytes: bodyBytes });
  let lines;
  let cpu;
  try {
    // CPU use from the first read's start to the last read's end, sampled as the probe reports them.
    await waitForProbe(run.out, (found) => valueOf(found, "transfer_rss_before_kib") !== undefined || notes(found).length > 0, launchTimeoutMs, run.child);
    const before = cpuSample(run.child.pid);
    await waitForProbe(
      run.out,
      (found) => found.filter((line) => line.key === "transfer_result").length >= transferRuns || notes(found).length > 0,
      transferTimeoutMs,
      run.child,
    );
    cpu = cpuDifference(before, cpuSample(run.child.pid));
    lines = await waitForProbe(
      run.out,
      (found) => valueOf(found, "page_costs") !== undefined || notes(found).length > 0,
      transferTimeoutMs,
      run.child,
    );
    const doneAt = lines.filter((line) => line.key === "transfer_result").length;
    if (doneAt < transferRuns) throw new Error(`only ${doneAt} of ${transferRuns} reads finished`);
  } catch (error) {
    throw new Error(`${error.message}\n${run.stderr()}`);
  } finally {
    await stopTree(run.child);
    rmSync(run.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
  if (notes(lines).length > 0) throw new Error(notes(lines).join("\n"));

  const before = lines.filter((line) => line.key === "transfer_rss_before_kib").map((line) => Number(line.value));
  const peaks = lines.filter((line) => line.key === "transfer_peak_kib").map((line) => Number(line.value));
  const results = lines.filter((line) => line.key === "transfer_result").map((line) => JSON.parse(line.value));
  const growthBytes = peaks.map((peak, index) => (peak - before[index]) * 1024);
  return {
    curlMs: median(curl),
    curlRuns: curl,
    pageMs: median(results.map((result) => result.durationMs)),
    pageRuns: results.map((result) => result.durationMs),
    allRead: results.every((result) => result.chars === bodyBytes && result.status === 200 && result.native),
    peakGrowthBytes: Math.max(...growthBytes),
    growthRuns: growthBytes,
    rssBeforeKib: before[0],
    cpu,
    pageCosts: JSON.parse(valueOf(lines, "page_costs")),
    bodyCalls: median(results.map((result) => result.bodyCalls)),
    replyChars: median(results.map((result) => result.replyChars)),
    waitMs: median(results.map((result) => result.waitMs)),
  };
}

// ---- report -----------------------------------------------------------------------------------

async function main() {
  console.log(`desktop benchmarks: program ${programBinary}`);
  console.log(`                    bare window ${bareBinary}`);

  const { server, url } = await startBodyServer();
  try {
    console.log(`\n(1) bridge throughput: ${fixed(bodyBytes / 1e6, 0)} MB from ${url}, ${transferRuns} reads through quarnFetch`);
    try {
      const figures = await throughput(url);
      const ratio = figures.pageMs / figures.curlMs;
      const copies = figures.peakGrowthBytes / bodyBytes;
      console.log(`    curl -o /dev/null     median ${fixed(figures.curlMs)} ms  (runs: ${figures.curlRuns.map((v) => fixed(v)).join(", ")})`);
      console.log(`    quarnFetch (native)   median ${fixed(figures.pageMs)} ms  (runs: ${figures.pageRuns.join(", ")})${figures.allRead ? "" : "  WARNING: a read came back incomplete"}`);
      console.log(`    bridge traffic        ${figures.bodyCalls} body reads, ${fixed(figures.replyChars / 1e6)} MB of reply text, ${fixed(figures.waitMs)} ms waiting for replies (${fixed(figures.bodyCalls ? figures.waitMs / figures.bodyCalls : NaN, 2)} ms a read, ${fixed(figures.bodyCalls ? bodyBytes / figures.bodyCalls / 1024 : NaN)} KiB a chunk)`);
      const seconds = (entries) => entries.map(([name, value]) => `${name} ${fixed(value, 2)} s`).join(", ");
      console.log(`    CPU over the ${transferRuns} reads  processes: ${seconds(figures.cpu.processes)}`);
      console.log(`                          shell threads: ${seconds(figures.cpu.threads)}`);
      const costs = figures.pageCosts;
      console.log(`    page alone, ${costs.chunks} chunks of ${fixed(costs.chunkBytes / 1024, 0)} KiB: decodeWire ${fixed(costs.decodeWireMs)} ms, Uint8Array.fromBase64 ${costs.fromBase64Ms === null ? "absent" : `${fixed(costs.fromBase64Ms)} ms`}, the stream read as quarnFetch reads it ${fixed(costs.streamReadMs)} ms (its text() ${fixed(costs.streamTextMs)} ms)`);
      console.log(`    floors in the page    TextDecoder of the whole body ${fixed(costs.textDecoderMs)} ms, arrayBuffer() of a response already holding it ${fixed(costs.wholeBodyBytesMs)} ms = ${fixed(costs.wholeBodyBytesMs / figures.curlMs, 2)} x curl`);
      if (costs.ownFetchMs !== null) {
        console.log(`    the web view's own fetch of the URL, as text: ${fixed(costs.ownFetchMs)} ms = ${fixed(costs.ownFetchMs / figures.curlMs, 2)} x curl`);
      }
      console.log(`    time ratio            ${fixed(ratio, 2)} x curl (target <= 3): ${verdict(ratio, 3)}`);
      console.log(`    shell peak growth     ${fixed(figures.peakGrowthBytes / 1e6)} MB over ${fixed(figures.rssBeforeKib / 1024)} MB resident = ${fixed(copies, 2)} copies of the body (target <= 2): ${verdict(copies, 2)}`);
    } catch (error) {
      console.log(`    could not measure: ${error.message}`);
    }

    console.log(`\n(2) start-up and (3) memory after start: ${startRuns} interleaved starts each, medians`);
    try {
      const { program, bare } = await startUpAndMemory();
      const paintRatio = program.paintMs / bare.paintMs;
      const pssRatio = program.pssKib / bare.pssKib;
      console.log(`    main -> page load call    program ${fixed(program.loadMs)} ms   bare ${fixed(bare.loadMs)} ms`);
      console.log(`    main -> load committed    program ${fixed(program.committedMs)} ms   bare ${fixed(bare.committedMs)} ms`);
      console.log(`    main -> load finished     program ${fixed(program.finishedMs)} ms   bare ${fixed(bare.finishedMs)} ms`);
      console.log(`    main -> content rendered  program ${fixed(program.renderedMs)} ms   bare ${fixed(bare.renderedMs)} ms`);
      console.log(`    main -> first paint       program ${fixed(program.paintMs)} ms   bare ${fixed(bare.paintMs)} ms`);
      console.log(`    start-up ratio            ${fixed(paintRatio, 2)} (target <= 1.3): ${verdict(paintRatio, 1.3)}`);
      console.log(`    PSS ${fixed(settleMs / 1000)} s after paint    program ${fixed(program.pssKib / 1024)} MB   bare ${fixed(bare.pssKib / 1024)} MB`);
      console.log(`    memory ratio              ${fixed(pssRatio, 2)}`);
      console.log(`    program processes: ${describeProcesses(program.processes)}`);
      console.log(`    bare processes:    ${describeProcesses(bare.processes)}`);
    } catch (error) {
      console.log(`    could not measure: ${error.message}`);
    }
  } finally {
    server.close();
  }

  if (existsSync("/.flatpak-info")) console.log("\nWARNING: /.flatpak-info exists: WebKit's sandbox is off, figures are not comparable");
}

await main();
