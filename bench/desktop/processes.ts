import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function childrenOf(pid: number): number[] {
  const found: number[] = [];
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

/** The process and every process it started, however deep (WebKit's helpers run under bwrap). */
export function processTree(pid: number): number[] {
  const tree = [pid];
  for (let index = 0; index < tree.length; index += 1) tree.push(...childrenOf(tree[index]!));
  return tree;
}

export function commandName(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

function kibField(text: string, pattern: RegExp): number {
  return Number(pattern.exec(text)?.[1] ?? 0);
}

export function pssKib(pid: number): number {
  try {
    return kibField(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"), /^Pss:\s+(\d+)/m);
  } catch {
    return 0;
  }
}

/** A size field of the process's status in KiB: "VmRSS" now, "VmHWM" the peak since the last reset. */
export function statusKib(pid: number, field: "VmRSS" | "VmHWM"): number {
  try {
    return kibField(readFileSync(`/proc/${pid}/status`, "utf8"), new RegExp(`^${field}:\\s+(\\d+)`, "m"));
  } catch {
    return 0;
  }
}

/** Sets the peak resident size back to the current one (Linux 4.0 and later); false where refused. */
export function resetPeakRss(pid: number): boolean {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, "5");
    return true;
  } catch {
    return false;
  }
}

export interface ProcessMemory {
  name: string;
  pid: number;
  pssKib: number;
}

/** PSS of each process of the tree that holds any memory (the shell, its web and network processes). */
export function treeMemory(pid: number): ProcessMemory[] {
  return processTree(pid)
    .map((member) => ({ name: commandName(member), pid: member, pssKib: pssKib(member) }))
    .filter((entry) => entry.pssKib > 0);
}

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** A process that ended on its own between the look and the kill is no failure. */
function killIfAlive(pid: number): void {
  try {
    process.kill(pid, "SIGKILL");
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== "ESRCH") throw error;
  }
}

export interface Launched {
  child: ChildProcess;
  /** The program's own folder for this run: its data, the probe's output and the bench's commands. */
  home: string;
  probeOut: string;
  commands: string;
  stderr(): string;
}

/** Starts a program with the probe preloaded and a fresh data folder, so no earlier storage counts. */
export function launchWithProbe(binary: string, probeLibrary: string, probeScript: string, extraEnv: Record<string, string> = {}): Launched {
  const home = mkdtempSync(join(tmpdir(), "quarn-bench-"));
  const probeOut = join(home, "probe.txt");
  const commands = join(home, "commands.txt");
  writeFileSync(commands, "");
  const child = spawn(binary, [], {
    stdio: ["ignore", "ignore", "pipe"],
    env: {
      ...process.env,
      LD_PRELOAD: probeLibrary,
      QUARN_BENCH_PROBE_OUT: probeOut,
      QUARN_BENCH_PROBE_SCRIPT: probeScript,
      QUARN_BENCH_PROBE_COMMANDS: commands,
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_CONFIG_HOME: join(home, "config"),
      ...extraEnv,
    },
  });
  let stderr = "";
  child.stderr?.on("data", (data: Buffer) => (stderr = (stderr + data.toString()).slice(-4_000)));
  return { child, home, probeOut, commands, stderr: () => stderr };
}

/** Ends the launched program and whatever it started, each by its own id, then removes its folder. */
export async function stopLaunched(launched: Launched): Promise<void> {
  const { child } = launched;
  const tree = child.pid === undefined ? [] : processTree(child.pid);
  const exited = new Promise((resolve) => (child.exitCode !== null || child.signalCode !== null ? resolve(null) : child.once("exit", resolve)));
  child.kill("SIGTERM");
  await Promise.race([exited, sleep(5_000)]);
  for (const pid of tree) if (alive(pid)) killIfAlive(pid);
  await Promise.race([exited, sleep(2_000)]);
  // The web processes may still write their caches for a moment.
  rmSync(launched.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
