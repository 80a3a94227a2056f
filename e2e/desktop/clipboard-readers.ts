import { spawn, type ChildProcess } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";

/** The X11 programs that read the clipboard from outside the window, as a user's paste does. */
export type ClipboardReader = "xclip" | "xsel";

const readerArguments: Record<ClipboardReader, string[]> = {
  xclip: ["-o", "-selection", "clipboard"],
  xsel: ["--clipboard", "--output"],
};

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

/**
 * Starts a reader and, once it holds `holdingBytes` of memory (an idle reader holds about 3 MB, and
 * these readers keep the text until it is whole, so the transfer is then under way), stops it
 * without letting it acknowledge anything more, or kills it.
 */
export async function catchReaderMidRead(reader: ClipboardReader, misbehaviour: Misbehaviour, holdingBytes: number, timeoutMs: number): Promise<CaughtReader> {
  const child = startReader(reader);
  child.stdout?.resume();
  const pid = child.pid ?? 0;
  const ended = new Promise<void>((resolve) => child.on("exit", () => resolve()));
  const deadline = Date.now() + timeoutMs;
  let holding = false;
  for (;;) {
    const resident = residentBytes(pid);
    if (resident === null || child.exitCode !== null) return { caughtMidRead: false, kill: () => undefined };
    holding = resident >= holdingBytes;
    if (holding || Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  child.kill(misbehaviour === "stops reading" ? "SIGSTOP" : "SIGKILL");
  if (misbehaviour === "is killed") await ended;
  return {
    caughtMidRead: holding,
    kill: () => {
      if (child.exitCode === null && child.signalCode !== "SIGKILL") child.kill("SIGKILL");
    },
  };
}
