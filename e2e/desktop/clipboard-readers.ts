import { spawn, type ChildProcess } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { descendantsOf } from "./program-processes";
import { inWaylandSession } from "./session-kind";

/** The programs that read the clipboard from outside the window, as a user's paste does. */
export type ClipboardReader = "xclip" | "xsel" | "wl-paste";

const readerArguments: Record<ClipboardReader, string[]> = {
  xclip: ["-o", "-selection", "clipboard"],
  xsel: ["--clipboard", "--output"],
  "wl-paste": ["--no-newline"],
};

/** The readers of the session the tests run in. */
export const sessionReaders: ClipboardReader[] = inWaylandSession ? ["wl-paste"] : ["xclip", "xsel"];

export interface ClipboardRead {
  sha256: string;
  bytes: number;
}

function startReader(reader: ClipboardReader): ChildProcess {
  return spawn(reader, readerArguments[reader], { stdio: ["ignore", "pipe", "pipe"] });
}

/**
 * Reads the clipboard with this program and hashes what it prints. A reader still running after
 * `timeoutMs` is killed and the read fails: a program that waits on the window must not hang the test.
 */
export function readClipboardWith(reader: ClipboardReader, timeoutMs: number): Promise<ClipboardRead> {
  return new Promise((resolve, reject) => {
    const child = startReader(reader);
    const hash = createHash("sha256");
    let bytes = 0;
    let errors = "";
    child.stdout?.on("data", (chunk: Buffer) => {
      hash.update(chunk);
      bytes += chunk.length;
    });
    child.stderr?.on("data", (chunk: Buffer) => (errors += chunk.toString()));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`${reader} read no whole clipboard within ${timeoutMs} ms (${bytes} bytes so far)`));
    }, timeoutMs);
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on("close", (code) => {
      clearTimeout(timer);
      if (code === 0) resolve({ sha256: hash.digest("hex"), bytes });
      else reject(new Error(`${reader} ended with status ${code}: ${errors.trim()}`));
    });
  });
}

/** The resident memory of a process in bytes, or null once it has ended. */
function residentBytes(pid: number): number | null {
  try {
    const pages = Number(readFileSync(`/proc/${pid}/statm`, "utf8").split(" ")[1]);
    return pages * 4096;
  } catch {
    return null;
  }
}

export type Misbehaviour = "stops reading" | "is killed";

/** A reader caught in the middle of a transfer, stopped or killed as asked. */
export interface CaughtReader {
  /** False when the reader ended, or never got that far, before it could be caught. */
  caughtMidRead: boolean;
  /** Ends a stopped reader for good; nothing for one already gone. */
  kill(): void;
}

const MB = 1000 * 1000;

/**
 * How far a reader has got into a large copy, and how far it must get to be surely under way: the
 * X11 readers keep the text until it is whole (an idle one holds about 3 MB of memory), wl-paste
 * prints what arrives as it arrives.
 */
function progressOf(reader: ClipboardReader, pid: number, printed: number): { bytes: number; underWayAt: number } | null {
  const resident = residentBytes(pid);
  if (resident === null) return null;
  return reader === "wl-paste" ? { bytes: printed, underWayAt: 1 * MB } : { bytes: resident, underWayAt: 8 * MB };
}

/**
 * Starts a reader and, once it is under way with a large copy (see progressOf), stops
 * it and whatever it started, so that they read nothing more but keep their ends of the pipe open
 * (as `wl-paste | less` does once less has a screenful), or kills them.
 */
export async function catchReaderMidRead(reader: ClipboardReader, misbehaviour: Misbehaviour, timeoutMs: number): Promise<CaughtReader> {
  const child = startReader(reader);
  let printed = 0;
  child.stdout?.on("data", (chunk: Buffer) => (printed += chunk.length));
  const pid = child.pid ?? 0;
  const ended = new Promise<void>((resolve) => child.on("exit", () => resolve()));
  const deadline = Date.now() + timeoutMs;
  let underWay = false;
  for (;;) {
    const progress = progressOf(reader, pid, printed);
    if (progress === null || child.exitCode !== null) return { caughtMidRead: false, kill: () => undefined };
    underWay = progress.bytes >= progress.underWayAt;
    if (underWay || Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  // Takes nothing more of what the reader prints, as a pager with a full screen does.
  child.stdout?.pause();
  const started = [pid, ...descendantsOf(pid)];
  const signal = misbehaviour === "stops reading" ? "SIGSTOP" : "SIGKILL";
  for (const process of started) signalProcess(process, signal);
  if (misbehaviour === "is killed") await ended;
  return {
    caughtMidRead: underWay,
    kill: () => {
      if (misbehaviour === "stops reading") for (const process of started) signalProcess(process, "SIGKILL");
    },
  };
}

function signalProcess(pid: number, signal: NodeJS.Signals): void {
  try {
    process.kill(pid, signal);
  } catch {
    // It has ended already.
  }
}
