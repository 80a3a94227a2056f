import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { basename } from "node:path";

interface ProcessEntry {
  pid: number;
  parent: number;
  /** The program file of its first argument, without folders: "WebKitWebProcess", "bwrap", … */
  program: string;
  executable: string;
}

function readProcess(pid: number): ProcessEntry | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The command name in parentheses may itself hold spaces and parentheses.
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    const argv0 = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0] ?? "";
    let executable = "";
    try {
      executable = readlinkSync(`/proc/${pid}/exe`);
    } catch {
      // Another user's process, or one that has just ended.
    }
    return { pid, parent, program: basename(argv0), executable };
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

/** The processes running this program file. */
export function processesOf(binary: string): number[] {
  return allProcesses()
    .filter((entry) => entry.executable === binary)
    .map((entry) => entry.pid);
}

/**
 * The descendants of `root` started as `program` (the engine's helper processes run inside its
 * sandbox launcher, so they are grandchildren of the program).
 */
export function descendantsNamed(root: number, program: string): number[] {
  const processes = allProcesses();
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
  return processes.filter((entry) => entry.pid !== root && below.has(entry.pid) && entry.program === program).map((entry) => entry.pid);
}
