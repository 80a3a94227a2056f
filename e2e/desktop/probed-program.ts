import { spawn, type ChildProcess } from "node:child_process";
import { appendFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inject } from "vitest";
import { pressKeysIn } from "./desktop-input";
import { waitUntilOffTheBus } from "./program";
import { endProcessTree, hasExited, isAlive, processTree } from "./process-tree";

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The title of the program's window, by which the keyboard finds it. */
const WINDOW_TITLE = "^Quarn Hub$";

/** The name of the reply handler that the benchmark's probe registers in the page. */
const PROBE_HANDLER = "quarnBenchProbe";

/**
 * Injected into every page the probed program loads: it asks the probe for the next command (a
 * script body and its arguments), runs it with the arguments as `arguments` (an asynchronous one
 * also gets a callback last, as WebDriver's do), awaits what it gives and reports the value or the
 * failure. A page loaded afresh (a navigation, a reload) asks on.
 */
const PAGE_SCRIPT = `(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.${PROBE_HANDLER};
  if (!handler) return;
  const post = (message) => handler.postMessage(JSON.stringify(message));
  const run = async (command) => {
    try {
      const script = new Function(command.script);
      const value = command.async
        ? await new Promise((resolve) => script.apply(window, [...command.args, resolve]))
        : await script.apply(window, command.args);
      await post({ kind: "result", id: command.id, ok: true, value: value === undefined ? null : value });
    } catch (error) {
      await post({ kind: "result", id: command.id, ok: false, error: String((error && error.stack) || error) });
    }
  };
  const follow = async () => {
    for (;;) {
      const text = await post({ kind: "next" });
      if (text) void run(JSON.parse(text));
      else await new Promise((resolve) => setTimeout(resolve, 40));
    }
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => void follow(), { once: true });
  else void follow();
})();`;

interface CommandResult {
  id: number;
  ok: boolean;
  value?: unknown;
  error?: string;
}

/** Where a program keeps what lasts from one start to the next: its data, cache and settings folders. */
export function createProgramHome(): string {
  return mkdtempSync(join(tmpdir(), "quarn-desktop-home-"));
}

/**
 * The desktop program started as a user starts it, without automation: a WebDriver session gives
 * its pages web storage that ends with the program and ends itself with the page process, so a
 * restart or a page-process crash is driven this way. The desktop benchmark's probe is preloaded
 * into it (bench/desktop/paint_probe.cpp, built by e2e/desktop/run.sh): the probe adds a page script
 * to every page load and routes the web view's traffic through the back-end proxy; the page script
 * takes commands from a file and the probe writes their results to another.
 */
export class ProbedProgram {
  private commandsSent = 0;
  private errors = "";

  private constructor(
    private readonly child: ChildProcess,
    private readonly channel: string,
  ) {
    child.stderr?.on("data", (data: Buffer) => (this.errors = (this.errors + data.toString()).slice(-4_000)));
  }

  /**
   * Starts the program with the folders in `home` as its data, cache and settings folders and waits
   * until its first page has drawn. No other program may hold its application id then: a second one
   * would hand over to it and end.
   */
  static async start(home: string, args: string[] = []): Promise<ProbedProgram> {
    const probe = inject("desktopProbe");
    if (!existsSync(probe)) throw new Error(`the probe library is missing at ${probe}: build it with e2e/desktop/run.sh`);
    await waitUntilOffTheBus();
    const channel = mkdtempSync(join(tmpdir(), "quarn-desktop-probe-"));
    writeFileSync(join(channel, "page.js"), PAGE_SCRIPT);
    writeFileSync(join(channel, "commands.txt"), "");
    const child = spawn(inject("desktopBinary"), args, {
      stdio: ["ignore", "ignore", "pipe"],
      env: {
        ...process.env,
        LD_PRELOAD: probe,
        QUARN_BENCH_PROBE_OUT: join(channel, "out.txt"),
        QUARN_BENCH_PROBE_SCRIPT: join(channel, "page.js"),
        QUARN_BENCH_PROBE_COMMANDS: join(channel, "commands.txt"),
        QUARN_BENCH_HTTP_PROXY: `http://${inject("backendProxy")}`,
        XDG_DATA_HOME: join(home, "data"),
        XDG_CACHE_HOME: join(home, "cache"),
        XDG_CONFIG_HOME: join(home, "config"),
      },
    });
    const program = new ProbedProgram(child, channel);
    try {
      await program.waitFor("return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0;", 30_000);
    } catch (error) {
      await program.stop();
      throw error;
    }
    return program;
  }

  get pid(): number {
    return this.child.pid ?? 0;
  }

  /** The end of what the program wrote to its standard error. */
  stderr(): string {
    return this.errors;
  }

  /** Runs a script body in the page with `args` as its `arguments`; what it returns (a promise is awaited) comes back. */
  execute<T>(script: string, args: unknown[] = [], timeoutMs = 30_000): Promise<T> {
    return this.run<T>({ script, args, async: false }, timeoutMs);
  }

  /** Runs a script body that calls its last argument with its result, as WebDriver's asynchronous scripts do. */
  executeAsync<T>(script: string, args: unknown[] = [], timeoutMs = 30_000): Promise<T> {
    return this.run<T>({ script, args, async: true }, timeoutMs);
  }

  /** Runs the script body until it returns a truthy value, which comes back. */
  async waitFor<T>(script: string, timeoutMs = 15_000, args: unknown[] = []): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.execute<T>(script, args, Math.max(deadline - Date.now(), 5_000));
      if (value) return value;
      if (Date.now() > deadline) {
        const shown = await this.execute<string>("return document.body ? document.body.innerText : '';", [], 5_000).catch(() => "");
        throw new Error(`timed out waiting for: ${script}\n--- the page shows:\n${shown.slice(0, 1500)}`);
      }
      await sleep(150);
    }
  }

  /**
   * Quits as a user does, with Ctrl+Q in the window ("Salir"), and waits until every process of the
   * program has ended and it has left the session bus, so that the next start finds its storage
   * written and its folders free.
   */
  async quit(timeoutMs = 20_000): Promise<void> {
    const tree = processTree(this.pid);
    await pressKeysIn(WINDOW_TITLE, "ctrl+q");
    const deadline = Date.now() + timeoutMs;
    while (tree.some(isAlive)) {
      if (Date.now() > deadline) {
        await this.stop();
        throw new Error(`the program did not end within ${timeoutMs} ms of Ctrl+Q\n${this.errors}`);
      }
      await sleep(100);
    }
    await waitUntilOffTheBus();
    rmSync(this.channel, { recursive: true, force: true });
  }

  /** Ends the program by its processes' ids, whatever state it is in. */
  async stop(): Promise<void> {
    if (!hasExited(this.child)) await endProcessTree(this.child);
    await waitUntilOffTheBus();
    rmSync(this.channel, { recursive: true, force: true });
  }

  private async run<T>(command: { script: string; args: unknown[]; async: boolean }, timeoutMs: number): Promise<T> {
    const { script } = command;
    this.commandsSent += 1;
    const id = this.commandsSent;
    appendFileSync(join(this.channel, "commands.txt"), `${JSON.stringify({ id, ...command })}\n`);
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const result = this.resultOf(id);
      if (result) {
        if (!result.ok) throw new Error(`the page script failed: ${result.error ?? ""}\n--- script:\n${script}`);
        return result.value as T;
      }
      if (hasExited(this.child)) throw new Error(`the program ended (status ${this.child.exitCode ?? this.child.signalCode})\n${this.errors}`);
      if (Date.now() > deadline) throw new Error(`the page gave no result within ${timeoutMs} ms for:\n${script}\n${this.errors}`);
      await sleep(25);
    }
  }

  private resultOf(id: number): CommandResult | undefined {
    const out = join(this.channel, "out.txt");
    if (!existsSync(out)) return undefined;
    for (const line of readFileSync(out, "utf8").split("\n")) {
      if (!line.startsWith("result ")) continue;
      const result = JSON.parse(line.slice("result ".length)) as CommandResult;
      if (result.id === id) return result;
    }
    return undefined;
  }
}
