import { readdirSync, readFileSync } from "node:fs";
import { basename } from "node:path";

interface ProcessEntry {
  pid: number;
  parent: number;
  /** The program file of its first argument, without folders: "WebKitWebProcess", "bwrap", … */
  program: string;
}

function readProcess(pid: number): ProcessEntry | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The command name in parentheses may itself hold spaces and parentheses.
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    const argv0 = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0] ?? "";
    return { pid, parent, program: basename(argv0) };
  } catch {
    return null;
  }
}

function allProcesses(): ProcessEntry[] {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map((name) => readProcess(Number(name)))
    .filter((entry): entry is ProcessEntry => entry !== null);
}

function entriesBelow(root: number, processes: ProcessEntry[]): ProcessEntry[] {
  const below = new Set([root]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const entry of processes) {
      if (below.has(entry.parent) && !below.has(entry.pid)) {
        below.add(entry.pid);
        grown = true;
      }
    }
  }
  return processes.filter((entry) => entry.pid !== root && below.has(entry.pid));
}

/** Every process below `root`, however deep (the engine's helpers run inside its sandbox launcher). */
export function descendantsOf(root: number): number[] {
  return entriesBelow(root, allProcesses()).map((entry) => entry.pid);
}

/**
 * The descendants of `root` started as `program` (the engine's helper processes run inside its
 * sandbox launcher, so they are grandchildren of the program).
 */
export function descendantsNamed(root: number, program: string): number[] {
  return entriesBelow(root, allProcesses())
    .filter((entry) => entry.program === program)
    .map((entry) => entry.pid);
}

/** False once the process has ended, also while it waits as a zombie for a parent to collect it. */
export function isRunning(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[0] !== "Z";
  } catch {
    return false;
  }
}
