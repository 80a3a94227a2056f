/**
 * The desktop benchmarks: what a user waits for in the shipped program, with Chromium and curl
 * measured in the same run, runs alternated. Started by run.sh inside a private D-Bus session and a
 * virtual display. It prints figures and never fails on a missed target; every wait has a time-out.
 */
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer as createNetServer } from "node:net";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { test, type Browser, type Page } from "@playwright/test";
import { startLargeJsonServer } from "../browser/large-json-server";
import { startBackend, type RunningBackend } from "../../e2e/browser/harness/backend-server";
import { freePort } from "../../e2e/browser/harness/free-port";
import { createCollection, createRequest, signUpWithWorkspace, type SeededWorkspace } from "../../e2e/browser/harness/seed";
import { storeSession } from "../../e2e/browser/harness/session";
import { serveSite } from "../../e2e/browser/harness/static-site";
import type { SendFigures } from "./page/send-road";
import { command, valueOf, waitForProbe } from "./probe-channel";
import { launchWithProbe, processTree, resetPeakRss, statusKib, stopLaunched, treeMemory, type Launched, type ProcessMemory } from "./processes";
import { runCount, spread, verdict } from "./spread";

const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const env = process.env;

function requiredFile(name: string): string {
  const value = env[name];
  if (!value || !existsSync(value)) throw new Error(`bench: ${name} does not name a file (${value ?? "unset"})`);
  return value;
}

const SIZES_MB = [1, 10, 50] as const;
const ROAD_RUNS = runCount("QUARN_BENCH_RUNS", 3);
const START_RUNS = runCount("QUARN_BENCH_START_RUNS", 5);
const SETTLE_MS = Number(env.QUARN_BENCH_SETTLE_MS ?? 3_000);
/** "road" (the click road, the reads and their memory) and "start" (start-up and memory after it). */
const SECTIONS = new Set((env.QUARN_BENCH_SECTIONS ?? "road,start").split(","));
/** The longest any single wait may take before the run ends with an error. */
const WAIT_LIMIT_MS = 120_000;
const LAUNCH_LIMIT_MS = 60_000;
/** How long to wait for the back end's port while something else holds it. */
const PORT_WAIT_MS = 300_000;
const TARGETS = { drawn10Ms: 600, drawn50Ms: 1_500, frameGapMs: 200, curlRatio: 10, paintRatio: 1.15 };

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const megabytes = (kib: number) => kib / 1024;

function withDeadline<Value>(promise: Promise<Value>, ms: number, what: string): Promise<Value> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`bench: ${what} took more than ${ms} ms`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

function portIsFree(port: number): Promise<boolean> {
  return new Promise((done) => {
    const probe = createNetServer();
    probe.once("error", () => done(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => done(true)));
  });
}

/** The pages of the program were built against this port, so the back end must listen there. */
async function startBackendOn(port: number, folder: string): Promise<RunningBackend> {
  const deadline = Date.now() + PORT_WAIT_MS;
  while (!(await portIsFree(port))) {
    if (Date.now() > deadline) throw new Error(`bench: port ${port} stayed taken for ${PORT_WAIT_MS} ms`);
    console.log(`bench: port ${port} is taken, waiting for it`);
    await sleep(5_000);
  }
  return startBackend(projectRoot, port, join(folder, "backend.sqlite"));
}

/** curl's time for the whole answer, in ms. */
function curlMs(url: string): Promise<number> {
  return withDeadline(
    new Promise((resolve, reject) => {
      const curl = spawn("curl", ["-s", "-o", "/dev/null", "-w", "%{time_total}", url]);
      let out = "";
      curl.stdout.on("data", (data: Buffer) => (out += data.toString()));
      curl.on("exit", (code) => (code === 0 ? resolve(Number(out) * 1000) : reject(new Error(`curl exited ${code}`))));
    }),
    WAIT_LIMIT_MS,
    "curl",
  );
}

// ---- the click road in the desktop window and in Chromium ----------------------------------------

interface Seeded {
  workspace: SeededWorkspace;
  jsonUrl: (size: number) => string;
}

const requestName = (size: number) => `JSON ${size} MB`;
/** The address as the builder shows it, placeholder and all. */
const requestAddress = (size: number) => `{{big}}/json/${size}`;

async function seedRequests(apiBaseUrl: string, jsonBaseUrl: string): Promise<Seeded> {
  const workspace = await withDeadline(signUpWithWorkspace(apiBaseUrl), WAIT_LIMIT_MS, "signing up");
  const collectionId = await createCollection(workspace, { name: "Banco", variables: { big: jsonBaseUrl } });
  for (const size of SIZES_MB) await createRequest(workspace, collectionId, { name: requestName(size), url: requestAddress(size) });
  return { workspace, jsonUrl: (size) => `${jsonBaseUrl}/json/${size}` };
}

/** The pages' stored session, as their session store writes it. */
function storedSession(workspace: SeededWorkspace): string {
  const { token, user } = workspace.session;
  return JSON.stringify({ state: { token, user, rememberMe: true, lastActiveWorkspaceId: null }, version: 0 });
}

async function openDesktopWorkspace(program: Launched, seeded: Seeded): Promise<boolean> {
  await waitForProbe(program, "the first paint", LAUNCH_LIMIT_MS, (lines) => valueOf(lines, "first_paint_ms") !== undefined);
  await command(program, { kind: "sign-in", storageKey: "quarnhub-auth", storedValue: storedSession(seeded.workspace), path: "app://localhost/workspace" }, WAIT_LIMIT_MS);
  const opened = await command<{ binaryChannel: boolean }>(
    program,
    { kind: "open", workspaceLabel: seeded.workspace.workspaceLabel, collection: "Banco", limitMs: WAIT_LIMIT_MS },
    WAIT_LIMIT_MS + 5_000,
  );
  return opened.binaryChannel;
}

async function openChromiumWorkspace(browser: Browser, siteUrl: string, probeScript: string, seeded: Seeded): Promise<Page> {
  const page = await browser.newPage();
  page.setDefaultTimeout(WAIT_LIMIT_MS);
  await storeSession(page, seeded.workspace.session);
  await page.addInitScript({ path: probeScript });
  await page.goto(`${siteUrl}/workspace`);
  await withDeadline(
    page.evaluate(({ label, limitMs }) => window.__quarnBenchRoad!.openCollection(label, "Banco", limitMs), {
      label: seeded.workspace.workspaceLabel,
      limitMs: WAIT_LIMIT_MS,
    }),
    WAIT_LIMIT_MS + 5_000,
    "opening the collection in Chromium",
  );
  return page;
}

function sendInChromium(page: Page, size: number): Promise<SendFigures> {
  return withDeadline(
    page.evaluate(({ request, address, limitMs }) => window.__quarnBenchRoad!.sendUntilPretty(request, address, limitMs), {
      request: requestName(size),
      address: requestAddress(size),
      limitMs: WAIT_LIMIT_MS,
    }),
    WAIT_LIMIT_MS + 5_000,
    `sending ${requestName(size)} in Chromium`,
  );
}

/** Memory of the program while one answer is read and drawn: peak resident growth and PSS afterwards. */
interface RoadMemory {
  shellPeakGrowthKib: number;
  webPeakGrowthKib: number;
  peakTreePssKib: number;
  after: ProcessMemory[];
}

const isWebProcess = (name: string) => name.startsWith("WebKitWebProces");

async function sendInDesktop(program: Launched, size: number, watchMemory: boolean): Promise<{ figures: SendFigures; memory: RoadMemory | null }> {
  const pid = program.child.pid!;
  const members = processTree(pid);
  const webPids = treeMemory(pid).filter((entry) => isWebProcess(entry.name)).map((entry) => entry.pid);
  const before = new Map(members.map((member) => [member, statusKib(member, "VmRSS")]));
  if (watchMemory) for (const member of members) resetPeakRss(member);
  let sampling = watchMemory;
  let peakTreePssKib = 0;
  const sampler = (async () => {
    while (sampling) {
      peakTreePssKib = Math.max(peakTreePssKib, treeMemory(pid).reduce((sum, entry) => sum + entry.pssKib, 0));
      await sleep(100);
    }
  })();
  try {
    const figures = await command<SendFigures>(program, { kind: "send", request: requestName(size), address: requestAddress(size), limitMs: WAIT_LIMIT_MS }, WAIT_LIMIT_MS + 5_000);
    if (!watchMemory) return { figures, memory: null };
    const growth = (member: number) => Math.max(0, statusKib(member, "VmHWM") - (before.get(member) ?? 0));
    return {
      figures,
      memory: {
        shellPeakGrowthKib: growth(pid),
        webPeakGrowthKib: Math.max(0, ...webPids.map(growth)),
        peakTreePssKib,
        after: treeMemory(pid),
      },
    };
  } finally {
    sampling = false;
    await sampler;
  }
}

interface RoadFigures {
  desktop: Map<number, SendFigures[]>;
  chromium: Map<number, SendFigures[]>;
  curl50Ms: number[];
  memory: RoadMemory[];
  binaryChannel: boolean;
  floors: { curlMs: number[]; nativeReadMs: number[]; binaryReadsMs: number[]; bridgeReadsMs: number[] };
}

async function measureRoad(program: Launched, chromium: Page, seeded: Seeded, binaryChannel: boolean): Promise<RoadFigures> {
  const figures: RoadFigures = {
    desktop: new Map(SIZES_MB.map((size) => [size, []])),
    chromium: new Map(SIZES_MB.map((size) => [size, []])),
    curl50Ms: [],
    memory: [],
    binaryChannel,
    floors: { curlMs: [], nativeReadMs: [], binaryReadsMs: [], bridgeReadsMs: [] },
  };
  for (let run = 0; run < ROAD_RUNS; run += 1) {
    for (const size of SIZES_MB) {
      // curl right before the program's read of the same answer, so their ratio compares one moment.
      if (size === 50) figures.curl50Ms.push(await curlMs(seeded.jsonUrl(size)));
      const desktop = await sendInDesktop(program, size, size === 50);
      figures.desktop.get(size)!.push(desktop.figures);
      if (desktop.memory) figures.memory.push(desktop.memory);
      figures.chromium.get(size)!.push(await sendInChromium(chromium, size));
    }
  }
  // Where the time of a native read goes, each alternated with curl.
  const url = seeded.jsonUrl(50);
  for (let run = 0; run < ROAD_RUNS; run += 1) {
    figures.floors.curlMs.push(await curlMs(url));
    figures.floors.nativeReadMs.push((await command<{ ms: number }>(program, { kind: "native-read", url }, WAIT_LIMIT_MS)).ms);
    if (binaryChannel) {
      figures.floors.binaryReadsMs.push((await command<{ ms: number }>(program, { kind: "chunk-reads", url, road: "binary channel" }, WAIT_LIMIT_MS)).ms);
    }
    figures.floors.bridgeReadsMs.push((await command<{ ms: number }>(program, { kind: "chunk-reads", url, road: "page bridge" }, WAIT_LIMIT_MS)).ms);
  }
  return figures;
}

function describeMemory(processes: readonly ProcessMemory[]): string {
  const total = processes.reduce((sum, entry) => sum + entry.pssKib, 0);
  const parts = processes.filter((entry) => entry.pssKib >= 1024).map((entry) => `${entry.name} ${megabytes(entry.pssKib).toFixed(0)}`);
  return `${megabytes(total).toFixed(0)} MB (${parts.join(", ")})`;
}

function reportRoad(figures: RoadFigures, runs: number): void {
  const drawn = (map: Map<number, SendFigures[]>, size: number) => map.get(size)!.map((entry) => entry.drawnMs);
  const gaps = (map: Map<number, SendFigures[]>, size: number) => map.get(size)!.map((entry) => entry.longestFrameGapMs);
  console.log(`\n(1) click "Enviar" → pretty view drawn (first tree entry and two frames), ${runs} runs, desktop and Chromium alternated`);
  console.log(`    binary channel in the desktop window: ${figures.binaryChannel ? "loaded" : "NOT LOADED (Base64 road)"}`);
  for (const size of SIZES_MB) {
    const target = size === 10 ? TARGETS.drawn10Ms : size === 50 ? TARGETS.drawn50Ms : null;
    const judged = target === null ? "" : `   target ≤ ${target} ms: desktop ${verdict(drawn(figures.desktop, size), target)}, Chromium ${verdict(drawn(figures.chromium, size), target)}`;
    console.log(`    ${String(size).padStart(2)} MB JSON   desktop ${spread(drawn(figures.desktop, size), "ms").padEnd(24)} Chromium ${spread(drawn(figures.chromium, size), "ms").padEnd(24)}${judged}`);
  }
  console.log(`    longest frame gap meanwhile (target ≤ ${TARGETS.frameGapMs} ms):`);
  for (const size of SIZES_MB) {
    const judged = size === 50 ? `   desktop ${verdict(gaps(figures.desktop, size), TARGETS.frameGapMs)}, Chromium ${verdict(gaps(figures.chromium, size), TARGETS.frameGapMs)}` : "";
    console.log(`    ${String(size).padStart(2)} MB JSON   desktop ${spread(gaps(figures.desktop, size), "ms").padEnd(24)} Chromium ${spread(gaps(figures.chromium, size), "ms").padEnd(24)}${judged}`);
  }

  const fetch50 = figures.desktop.get(50)!.map((entry) => entry.fetchMs ?? Number.NaN);
  const ratios = fetch50.map((ms, index) => ms / figures.curl50Ms[index]!);
  console.log(`\n(2) 50 MB JSON through quarnFetch against curl, runs alternated (curl right before each desktop send)`);
  console.log(`    curl -o /dev/null                     ${spread(figures.curl50Ms, "ms")}`);
  console.log(`    quarnFetch in the window ("Time" badge) ${spread(fetch50, "ms")}`);
  console.log(`    ratio, run by run                     ${spread(ratios, "×", 1)}   target ≤ ${TARGETS.curlRatio} ×: ${verdict(ratios, TARGETS.curlRatio)}`);
  const floors = figures.floors;
  const against = (values: number[]) => `${spread(values, "ms").padEnd(22)} = ${spread(values.map((ms, index) => ms / floors.curlMs[index]!), "× curl", 1)}`;
  console.log(`    where a native read's time goes, each alternated with curl (${spread(floors.curlMs, "ms")}):`);
  console.log(`      native transport + arrayBuffer()    ${against(floors.nativeReadMs)}`);
  if (floors.binaryReadsMs.length > 0) console.log(`      the chunks alone, binary channel    ${against(floors.binaryReadsMs)}`);
  console.log(`      the chunks alone, page bridge (Base64) ${against(floors.bridgeReadsMs)}`);

  console.log(`\n(4b) memory while a 50 MB answer is read and drawn in the desktop window, ${figures.memory.length} runs`);
  console.log(`    peak resident growth   shell ${spread(figures.memory.map((entry) => megabytes(entry.shellPeakGrowthKib)), "MB")}   web process ${spread(figures.memory.map((entry) => megabytes(entry.webPeakGrowthKib)), "MB")}`);
  console.log(`    peak PSS of the program's processes  ${spread(figures.memory.map((entry) => megabytes(entry.peakTreePssKib)), "MB")} (sampled every 100 ms)`);
  const last = figures.memory.at(-1);
  if (last) console.log(`    PSS once drawn (last run)  ${describeMemory(last.after)}`);
}

// ---- start-up and memory after start --------------------------------------------------------------

interface StartFigures {
  paintMs: number;
  finishedMs: number;
  memory: ProcessMemory[];
}

async function startOnce(binary: string, probeLibrary: string, probeScript: string): Promise<StartFigures> {
  const launched = launchWithProbe(binary, probeLibrary, probeScript);
  try {
    const lines = await waitForProbe(launched, `${binary}: the first paint`, LAUNCH_LIMIT_MS, (found) => valueOf(found, "first_paint_ms") !== undefined);
    await sleep(SETTLE_MS);
    return { paintMs: Number(valueOf(lines, "first_paint_ms")), finishedMs: Number(valueOf(lines, "load_finished_ms")), memory: treeMemory(launched.child.pid!) };
  } finally {
    await stopLaunched(launched);
  }
}

async function startUp(program: string, bare: string, probeLibrary: string, probeScript: string): Promise<void> {
  const programRuns: StartFigures[] = [];
  const bareRuns: StartFigures[] = [];
  for (let run = 0; run < START_RUNS; run += 1) {
    bareRuns.push(await startOnce(bare, probeLibrary, probeScript));
    programRuns.push(await startOnce(program, probeLibrary, probeScript));
  }
  const paint = (runs: StartFigures[]) => runs.map((run) => run.paintMs);
  const total = (run: StartFigures) => megabytes(run.memory.reduce((sum, entry) => sum + entry.pssKib, 0));
  const ratios = programRuns.map((run, index) => run.paintMs / bareRuns[index]!.paintMs);
  console.log(`\n(3) first paint of the landing page against a bare WebKitGTK window, ${START_RUNS} starts each, alternated`);
  console.log(`    main → first paint     program ${spread(paint(programRuns), "ms").padEnd(24)} bare ${spread(paint(bareRuns), "ms")}`);
  console.log(`    main → load finished   program ${spread(programRuns.map((run) => run.finishedMs), "ms").padEnd(24)} bare ${spread(bareRuns.map((run) => run.finishedMs), "ms")}`);
  console.log(`    ratio, start by start  ${spread(ratios, "×", 2)}   target ≤ ${TARGETS.paintRatio}: ${verdict(ratios, TARGETS.paintRatio)}`);
  const memoryRatios = programRuns.map((run, index) => total(run) / total(bareRuns[index]!));
  console.log(`\n(4a) memory ${SETTLE_MS / 1000} s after the first paint (PSS of the shell, its web and network processes)`);
  console.log(`    program ${spread(programRuns.map(total), "MB").padEnd(24)} bare ${spread(bareRuns.map(total), "MB")}   ratio ${spread(memoryRatios, "×", 2)}`);
  const web = (run: StartFigures) => megabytes(run.memory.filter((entry) => isWebProcess(entry.name)).reduce((sum, entry) => sum + entry.pssKib, 0));
  console.log(`    web process alone  program ${spread(programRuns.map(web), "MB").padEnd(18)} bare ${spread(bareRuns.map(web), "MB")}`);
  console.log(`    program (last start): ${describeMemory(programRuns.at(-1)!.memory)}`);
  console.log(`    bare (last start):    ${describeMemory(bareRuns.at(-1)!.memory)}`);
}

// ---- the run --------------------------------------------------------------------------------------

test("desktop benchmarks", async ({ browser }) => {
  test.setTimeout(3_600_000);
  const program = requiredFile("QUARN_DESKTOP_BINARY");
  const bare = requiredFile("QUARN_BENCH_BARE_WINDOW");
  const probeLibrary = requiredFile("QUARN_BENCH_PROBE");
  const probeScript = requiredFile("QUARN_BENCH_PROBE_SCRIPT");
  const siteFolder = env.QUARN_BENCH_SITE ?? join(projectRoot, "out");
  const apiPort = Number(env.QUARN_BENCH_API_PORT ?? 4000);
  console.log(`desktop benchmarks: program ${program} (its pages use the back end at port ${apiPort}), bare window ${bare}, Chromium ${browser.version()}; min / median / max`);
  // The machine is shared: its load says how far figures of different runs compare.
  const load = () => loadavg().map((value) => value.toFixed(1)).join(" ");
  console.log(`load average at the start: ${load()}`);

  const folder = mkdtempSync(join(tmpdir(), "quarn-bench-data-"));
  const json = await startLargeJsonServer(SIZES_MB);
  const site = await serveSite(siteFolder, await freePort());
  const siteAddress = site.address();
  const siteUrl = `http://127.0.0.1:${typeof siteAddress === "object" && siteAddress ? siteAddress.port : 0}`;
  let backend: RunningBackend | null = null;
  try {
    if (SECTIONS.has("road")) try {
      backend = await startBackendOn(apiPort, folder);
      const seeded = await seedRequests(`http://127.0.0.1:${apiPort}`, json.url);
      const launched = launchWithProbe(program, probeLibrary, probeScript);
      try {
        const binaryChannel = await openDesktopWorkspace(launched, seeded);
        const chromium = await openChromiumWorkspace(browser, siteUrl, probeScript, seeded);
        reportRoad(await measureRoad(launched, chromium, seeded, binaryChannel), ROAD_RUNS);
        await chromium.close();
      } finally {
        await stopLaunched(launched);
      }
    } catch (error) {
      console.log(`    the click road and the reads could not be measured: ${error instanceof Error ? error.message : String(error)}`);
    }
    if (SECTIONS.has("start")) try {
      await startUp(program, bare, probeLibrary, probeScript);
    } catch (error) {
      console.log(`    start-up could not be measured: ${error instanceof Error ? error.message : String(error)}`);
    }
  } finally {
    await backend?.stop();
    await Promise.all([new Promise((done) => json.server.close(done)), new Promise((done) => site.close(done))]);
    rmSync(folder, { recursive: true, force: true });
  }
  console.log(`\nload average at the end: ${load()}`);
  if (existsSync("/.flatpak-info")) console.log("\nWARNING: /.flatpak-info exists: WebKit's sandbox is off, figures are not comparable");
});
