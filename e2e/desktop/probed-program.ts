import { execFile, spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { promisify } from "node:util";
import { pressKeysIn } from "./desktop-input";
import { stopProgram } from "./program";
import { descendantsOf, isRunning } from "./program-processes";
import { inWaylandSession } from "./session-kind";

const run = promisify(execFile);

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

export interface ProbedStartOptions {
  /** A command that runs the program, its own arguments first (a mount namespace to enter, for instance). */
  launcher?: string[];
  /** Variables set beside the inherited ones; an undefined one is taken out of what is inherited. */
  env?: Record<string, string | undefined>;
}

/** No probe command waits longer: a window that stopped answering fails the test instead of hanging it. */
const COMMAND_LIMIT_MS = 15_000;
/** How long a start may take before the probe reports from the window: a bound for a loaded machine. */
const ATTACH_LIMIT_MS = 90_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The desktop program started without automation, with the test build's window probe loaded into
 * it (native/tests/window_probe): a WebDriver session ends when the window's page process dies, and
 * this program must be watched across that. The probe runs scripts in the page, reads the window's
 * own widgets and grabs the screen. A restart needs it too, since a WebDriver session gives the pages
 * web storage that ends with the program. The program gets a data folder of its own, or the one it
 * is given, which outlives it.
 */
export class ProbedProgram {
  private nextId = 1;
  private readonly pending = new Map<number, (answer: ProbeAnswer) => void>();
  private errorOutput = "";

  private constructor(
    private readonly child: ChildProcess,
    private readonly home: string,
    private readonly homeIsOwn: boolean,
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

  /**
   * Starts `binary` with the probe beside it; the web view's http traffic goes through `httpProxy`
   * ("host:port"). Its data, cache and settings folders lie in `home` when given (see `createProgramHome`).
   */
  static async start(binary: string, httpProxy: string, home?: string, options: ProbedStartOptions = {}): Promise<ProbedProgram> {
    const probe = join(dirname(binary), "window-probe.so");
    if (!existsSync(probe)) throw new Error(`window probe not found at ${probe}: build the native tests`);
    const folder = home ?? createProgramHome();
    const { LD_PRELOAD: _inheritedPreload, ...inherited } = process.env;
    // The probe is handed to the program alone, through `env`: it would unset itself in a launcher.
    const [command, ...args] = [...(options.launcher ?? []), "env", `LD_PRELOAD=${probe}`, binary];
    const child = spawn(command!, args, {
      stdio: ["pipe", "pipe", "pipe"],
      env: {
        ...inherited,
        ...options.env,
        QUARN_PROBE_HTTP_PROXY: `http://${httpProxy}`,
        XDG_DATA_HOME: join(folder, "data"),
        XDG_CACHE_HOME: join(folder, "cache"),
        XDG_CONFIG_HOME: join(folder, "config"),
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
    const program = new ProbedProgram(child, folder, home === undefined, attached, (handler) => handlers.push(handler));
    await Promise.race([
      attached,
      sleep(ATTACH_LIMIT_MS).then(() => {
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

  /** A script in WebDriver's form, for the journeys' desktop driver: `arguments` holds `args`. */
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.evaluate<T>(`return await (function () {\n${script}\n}).apply(window, ${JSON.stringify(args)});`);
  }

  /** An asynchronous script in WebDriver's form: it calls its last argument with its result. */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.evaluate<T>(
      `return await new Promise((done) => (function () {\n${script}\n}).apply(window, [...${JSON.stringify(args)}, done]));`,
    );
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

  /** A PNG of the whole display, as the user sees it, written to `path`: the probe's grab of the X display, or the compositor's own under Wayland. */
  async screenshot(path: string): Promise<void> {
    if (inWaylandSession) await run("grim", [path]);
    else await this.command({ screenshot: path });
  }

  /**
   * Quits as a user does, with Ctrl+Q in the window ("Salir"), and waits until the program and every
   * process it started have ended and it has left the session bus: a start on the same data folder
   * then finds the storage written and nothing else using it.
   */
  async quit(timeoutMs = 20_000): Promise<void> {
    const processes = [this.pid, ...descendantsOf(this.pid)];
    await pressKeysIn("^Quarn Hub$", "ctrl+q");
    const deadline = Date.now() + timeoutMs;
    while (processes.some(isRunning)) {
      if (Date.now() > deadline) {
        await this.stop();
        throw new Error(`the program did not end within ${timeoutMs} ms of Ctrl+Q:\n${this.errorOutput}`);
      }
      await sleep(100);
    }
    await stopProgram(undefined);
    if (this.homeIsOwn) await removeProgramHome(this.home);
  }

  /** Ends the program and waits until it has left the session bus, then removes its data folder unless it was given one. */
  async stop(): Promise<void> {
    const processes = [this.pid, ...descendantsOf(this.pid)];
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      this.child.kill("SIGTERM");
      await Promise.race([ended, sleep(10_000)]);
      if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill("SIGKILL");
    }
    // Its helper processes end with it, a moment later.
    const deadline = Date.now() + 5_000;
    while (processes.some(isRunning) && Date.now() < deadline) await sleep(100);
    await stopProgram(undefined);
    if (this.homeIsOwn) await removeProgramHome(this.home);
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

/** A data folder for `ProbedProgram.start` that lasts from one start to the next; its caller removes it. */
export function createProgramHome(): string {
  return mkdtempSync(join(tmpdir(), "quarn-probed-"));
}

/** Removes a program's data folder once nothing writes into it any more; an ended program's helpers may for a moment. */
export async function removeProgramHome(home: string): Promise<void> {
  for (let attempt = 0; ; attempt++) {
    try {
      rmSync(home, { recursive: true, force: true });
      return;
    } catch (error) {
      if (attempt === 10) throw error;
      await sleep(500);
    }
  }
}
