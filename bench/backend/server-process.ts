// The shipped server (`tsx src/server.ts`) as a child process on a free port, with the helpers
// that every back-end benchmark needs around it: time-outs on each wait and the printed figures.
import { spawn, type ChildProcess } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";

/** QUARN_BENCH_BACKEND names another copy of backend/ (an earlier commit's, for a before and after). */
const backendDir = process.env.QUARN_BENCH_BACKEND ?? join(import.meta.dirname, "../../backend");
const startTimeoutMs = 60_000;
const stopTimeoutMs = 10_000;

export interface ServerProcess {
  child: ChildProcess;
  baseUrl: string;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() => (typeof address === "object" && address ? resolve(address.port) : reject(new Error("no port"))));
    });
  });
}

export function withTimeout<T>(promise: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const timeout = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

/** Starts the server on the database file and waits until it says that it listens. */
export async function startServer(databaseFile: string, started: (child: ChildProcess) => void = () => {}): Promise<ServerProcess> {
  const port = await freePort();
  const child = spawn(join(backendDir, "node_modules/.bin/tsx"), ["src/server.ts"], {
    cwd: backendDir,
    env: { ...process.env, QUARN_BACKEND_DB: databaseFile, QUARN_BACKEND_PORT: String(port) },
    stdio: ["ignore", "pipe", "inherit"],
  });
  started(child);
  const listening = new Promise<void>((resolve, reject) => {
    let output = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      output += chunk.toString();
      if (output.includes("Quarn Hub back end on")) resolve();
    });
    child.once("exit", (code) => reject(new Error(`the server stopped with status ${code}`)));
  });
  await withTimeout(listening, startTimeoutMs, "starting the server");
  return { child, baseUrl: `http://127.0.0.1:${port}` };
}

export async function stopServer(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  child.kill("SIGTERM");
  await withTimeout(exited, stopTimeoutMs, "stopping the server").catch(() => child.kill("SIGKILL"));
}

function childrenOf(pid: number): number[] {
  try {
    return readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").split(" ").filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function statusKilobytes(pid: number, field: "VmHWM" | "VmRSS"): number {
  try {
    const line = readFileSync(`/proc/${pid}/status`, "utf8").split("\n").find((entry) => entry.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

/**
 * The largest peak resident size among the process and everything it started, in bytes (tsx runs
 * the server in a Node process of its own).
 */
export function peakResidentBytes(pid: number): number {
  const all = [pid];
  for (let index = 0; index < all.length; index += 1) all.push(...childrenOf(all[index]!));
  return Math.max(...all.map((each) => statusKilobytes(each, "VmHWM"))) * 1024;
}

/** min / median / max in milliseconds. */
export function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const ms = (value: number) => value.toFixed(2).padStart(8);
  return `${ms(sorted[0]!)} / ${ms(medianOf(sorted))} / ${ms(sorted.at(-1)!)} ms`;
}

export function medianOf(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}
