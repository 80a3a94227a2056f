// GET /ping while eight clients, none of them signed in, keep sending 16 MiB of JSON made of
// about 5.6 million empty arrays (to /auth/login, /auth/confirm and a route that needs a session,
// in turn), beside /ping with no such load. One copy of the shipped server on a fresh database
// file; rounds alternate between quiet and loaded. It prints figures and the targets (median /ping
// under 50 ms, peak resident memory under 300 MB); it fails only when a /ping is not answered.
import { fork } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { emptyArrays, type LoadSettings, type Outcomes } from "./stall-load.js";
import { medianOf, peakResidentBytes, startServer, stopServer, summary, withTimeout, type ServerProcess } from "./server-process.js";
import { NOT_JUDGED, quickMode, sized } from "../quick-mode.js";

const rounds = Number(process.env.QUARN_BENCH_ROUNDS ?? sized(4, 2));
const pingsPerRound = Number(process.env.QUARN_BENCH_CALLS ?? sized(20, 3));
const attackers = sized(8, 2);
const pingTimeoutMs = 60_000;
const attackTimeoutMs = 120_000;
const settleMs = 500;
/** Pings are spread over a round, so that a loaded round lasts as long as several bodies take to send. */
const pingGapMs = 50;
const targets = ["/auth/login", "/auth/confirm", "/collections"] as const;
const medianTargetMs = 50;
const memoryTargetBytes = 300 * 1024 * 1024;

/** The load runs in a Node process of its own, through the same TypeScript loader as this file. */
const tsxLoader = pathToFileURL(join(import.meta.dirname, "../../backend/node_modules/tsx/dist/loader.mjs")).href;

interface Load {
  stop(): Promise<Outcomes>;
}

/** Starts the load and resolves once its first bodies are on their way. */
async function startLoad(server: ServerProcess): Promise<Load> {
  const settings: LoadSettings = { baseUrl: server.baseUrl, attackers, targets, timeoutMs: attackTimeoutMs };
  const child = fork(join(import.meta.dirname, "stall-load.ts"), [JSON.stringify(settings)], {
    execPath: process.execPath,
    execArgv: ["--import", tsxLoader],
    stdio: ["ignore", "inherit", "inherit", "ipc"],
  });
  const failed = new Promise<never>((_resolve, reject) => {
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`the load stopped with status ${code}`)));
  });
  const next = () => Promise.race([new Promise<unknown>((resolve) => child.once("message", resolve)), failed]);
  await withTimeout(next(), attackTimeoutMs, "starting the load");
  return {
    stop: async () => {
      child.send("stop");
      try {
        return (await withTimeout(next(), attackTimeoutMs, "ending the load")) as Outcomes;
      } finally {
        child.kill();
      }
    },
  };
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function timedPing(server: ServerProcess): Promise<number> {
  const started = performance.now();
  const response = await fetch(`${server.baseUrl}/ping`, { signal: AbortSignal.timeout(pingTimeoutMs) });
  const text = await response.text();
  const elapsed = performance.now() - started;
  if (response.status !== 200 || text !== "OK") throw new Error(`/ping answered ${response.status}: ${text.slice(0, 200)}`);
  return elapsed;
}

async function pingRound(server: ServerProcess, samples: number[]): Promise<void> {
  for (let ping = 0; ping < pingsPerRound; ping += 1) {
    samples.push(await timedPing(server));
    await sleep(pingGapMs);
  }
}

const folder = mkdtempSync(join(tmpdir(), "quarn-stall-bench-"));
let server: ServerProcess | undefined;
try {
  server = await startServer(join(folder, "backend.sqlite"));
  const quiet: number[] = [];
  const loaded: number[] = [];
  const outcomes = new Map<string, number>();
  await pingRound(server, []);
  const quietPeak = peakResidentBytes(server.child.pid!);
  for (let round = 0; round < rounds; round += 1) {
    const loadFirst = round % 2 === 1;
    if (!loadFirst) await pingRound(server, quiet);
    const load = await startLoad(server);
    // The bodies are arriving before the first measured /ping.
    await sleep(settleMs);
    await pingRound(server, loaded);
    for (const [outcome, times] of await load.stop()) outcomes.set(outcome, (outcomes.get(outcome) ?? 0) + times);
    if (loadFirst) await pingRound(server, quiet);
  }
  const peak = peakResidentBytes(server.child.pid!);
  const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(0)} MB`;
  console.log(`\nGET /ping (${rounds} alternated rounds of ${pingsPerRound} calls, min / median / max):`);
  console.log(`  no load                                  : ${summary(quiet)}`);
  console.log(`  ${attackers} clients sending 16 MiB of ${emptyArrays} arrays: ${summary(loaded)}`);
  console.log(`  bodies sent under load: ${[...outcomes].map(([outcome, times]) => `${outcome} ×${times}`).join(", ")}`);
  console.log(`  server peak resident memory: ${mb(peak)} (${mb(quietPeak)} before the first load)`);
  const medianMet = medianOf(loaded) < medianTargetMs;
  const memoryMet = peak < memoryTargetBytes;
  console.log(`  target median /ping under load < ${medianTargetMs} ms: ${quickMode ? NOT_JUDGED : medianMet ? "met" : "not met"}`);
  console.log(`  target peak memory < ${mb(memoryTargetBytes)}: ${quickMode ? NOT_JUDGED : memoryMet ? "met" : "not met"}`);
} finally {
  await stopServer(server?.child);
  rmSync(folder, { recursive: true, force: true });
}
