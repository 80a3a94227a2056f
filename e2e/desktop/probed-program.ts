import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { stopProgram } from "./program";

/** What the window shows outside its page, as the probe reads the toolkit's widgets. */
export interface ShownWidgets {
  /** The web view is on screen. */
  page: boolean;
  labels: string[];
  buttons: { label: string; x: number; y: number; width: number; height: number }[];
}

interface ProbeAnswer {
  id: number | null;
  value?: unknown;
  error?: string;
}

/** No probe command waits longer: a window that stopped answering fails the test instead of hanging it. */
const COMMAND_LIMIT_MS = 15_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The desktop program started without automation, with the test build's window probe loaded into
 * it (native/tests/window_probe): a WebDriver session ends when the window's page process dies, and
 * this program must be watched across that. The probe runs scripts in the page, reads the window's
 * own widgets and grabs the screen; the program gets a data folder of its own.
 */
export class ProbedProgram {
  private nextId = 1;
  private readonly pending = new Map<number, (answer: ProbeAnswer) => void>();
  private errorOutput = "";

  private constructor(
    private readonly child: ChildProcess,
    private readonly home: string,
    private readonly attached: Promise<void>,
    answers: (handler: (answer: ProbeAnswer) => void) => void,
  ) {
    answers((answer) => {
      if (answer.id === null) return;
      this.pending.get(answer.id)?.(answer);
      this.pending.delete(answer.id);
    });
    child.stderr?.on("data", (chunk: Buffer) => {
      this.errorOutput = (this.errorOutput + chunk.toString("utf8")).slice(-4000);
    });
  }

  /** Starts `binary` with the probe beside it; the web view's http traffic goes through `httpProxy` ("host:port"). */
  static async start(binary: string, httpProxy: string): Promise<ProbedProgram> {
    const probe = join(dirname(binary), "window-probe.so");
    if (!existsSync(probe)) throw new Error(`window probe not found at ${probe}: build the native tests`);
    const home = mkdtempSync(join(tmpdir(), "quarn-probed-"));
    const child = spawn(binary, [], {
      stdio: ["pipe", "pipe", "pipe"],
      env: {
        ...process.env,
        LD_PRELOAD: probe,
        QUARN_PROBE_HTTP_PROXY: `http://${httpProxy}`,
        XDG_DATA_HOME: join(home, "data"),
        XDG_CACHE_HOME: join(home, "cache"),
        XDG_CONFIG_HOME: join(home, "config"),
      },
    });
    const handlers: ((answer: ProbeAnswer) => void)[] = [];
    let attachedNow: () => void = () => undefined;
    const attached = new Promise<void>((resolve) => (attachedNow = resolve));
    createInterface({ input: child.stdout! }).on("line", (line) => {
      if (!line.startsWith("probe ")) return;
      const answer = JSON.parse(line.slice("probe ".length)) as ProbeAnswer;
      if (answer.id === null && answer.value === "attached") attachedNow();
      for (const handler of handlers) handler(answer);
    });
    const program = new ProbedProgram(child, home, attached, (handler) => handlers.push(handler));
    await Promise.race([
      attached,
      sleep(30_000).then(() => {
        throw new Error(`the probe did not attach to the window:\n${program.errorOutput}`);
      }),
    ]);
    return program;
  }

  get pid(): number {
    return this.child.pid ?? 0;
  }

  /** Runs `body` as an async function in the page and gives its result (JSON values only). */
  evaluate<T>(body: string): Promise<T> {
    return this.command({ eval: body }) as Promise<T>;
  }

  /** Polls `body` until it gives a truthy value; failures while the page is away count as not yet. */
  async waitFor<T>(body: string, timeoutMs = 20_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown = null;
    for (;;) {
      try {
        const value = await this.evaluate<T>(body);
        if (value) return value;
        last = value;
      } catch (error) {
        last = error;
      }
      if (Date.now() > deadline) {
        const shown = await this.evaluate<string>("return document.body ? document.body.innerText : '';").catch(String);
        throw new Error(`timed out waiting for: ${body}\n--- last: ${String(last)}\n--- the page shows:\n${shown.slice(0, 1500)}`);
      }
      await sleep(200);
    }
  }

  widgets(): Promise<ShownWidgets> {
    return this.command({ widgets: true }) as Promise<ShownWidgets>;
  }

  /** Polls the window's widgets until `test` holds for them, and gives them. */
  async waitForWidgets(test: (shown: ShownWidgets) => boolean, timeoutMs = 20_000): Promise<ShownWidgets> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const shown = await this.widgets();
      if (test(shown)) return shown;
      if (Date.now() > deadline) throw new Error(`the window never showed what was expected; it shows ${JSON.stringify(shown)}`);
      await sleep(200);
    }
  }

  /** A PNG of the whole display, as the user sees it, written to `path`. */
  async screenshot(path: string): Promise<void> {
    await this.command({ screenshot: path });
  }

  /** Ends the program and waits until it has left the session bus, then removes its data folder. */
  async stop(): Promise<void> {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      this.child.kill("SIGTERM");
      await Promise.race([ended, sleep(10_000)]);
      if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGKILL");
    }
    await stopProgram(undefined);
    // The ended program's helper processes may still be writing their caches for a moment.
    for (let attempt = 0; attempt < 10; attempt++) {
      try {
        rmSync(this.home, { recursive: true, force: true });
        return;
      } catch {
        await sleep(500);
      }
    }
  }

  private async command(body: Record<string, unknown>): Promise<unknown> {
    await this.attached;
    const id = this.nextId++;
    const answered = new Promise<ProbeAnswer>((resolve) => this.pending.set(id, resolve));
    this.child.stdin!.write(`${JSON.stringify({ id, ...body })}\n`);
    const late: ProbeAnswer = { id, error: "no answer in time" };
    const answer = await Promise.race([answered, sleep(COMMAND_LIMIT_MS).then(() => late)]);
    this.pending.delete(id);
    if (answer.error !== undefined) {
      const ended = this.child.exitCode !== null || this.child.signalCode !== null;
      const state = ended ? `; the program ended (${this.child.exitCode ?? this.child.signalCode}):\n${this.errorOutput}` : "";
      throw new Error(`probe: ${answer.error}${state}`);
    }
    return answer.value;
  }
}
