import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { BodyDeadline } from "../lib/body-deadline.js";

const backendFolder = fileURLToPath(new URL("../..", import.meta.url));
const entry = fileURLToPath(new URL("./service-process-main.ts", import.meta.url));
const startBoundMs = 30_000;

/**
 * The service in a process of its own, on a fresh database file and a free loopback port. What a
 * client does to it cannot be caught by the test's own process, so a failure that would end the
 * service ends it here too.
 */
export class ServiceProcess {
  private errors = "";
  private address = "";

  private constructor(
    private readonly child: ChildProcess,
    private readonly folder: string,
  ) {
    child.stderr?.on("data", (chunk: Buffer) => (this.errors += chunk.toString()));
    // A process that cannot be started or signalled says so here, not by ending the test's own.
    child.on("error", (error) => (this.errors += `${error.message}\n`));
  }

  /** Starts one and waits until it listens; the caller stops it. */
  static async start(options: { bodyDeadline?: BodyDeadline } = {}): Promise<ServiceProcess> {
    const folder = mkdtempSync(join(tmpdir(), "quarn-backend-process-"));
    const settings = { ...options, databaseFile: join(folder, "backend.sqlite") };
    const child = spawn(process.execPath, ["--import", "tsx", entry, JSON.stringify(settings)], {
      cwd: backendFolder,
      stdio: ["ignore", "pipe", "pipe"],
    });
    const service = new ServiceProcess(child, folder);
    try {
      service.address = await service.firstLine();
      return service;
    } catch (error) {
      await service.stop();
      throw error;
    }
  }

  get baseUrl(): string {
    return this.address;
  }

  /** How the process ended, with what it wrote on its standard error; null while it runs. */
  get ended(): string | null {
    const { exitCode, signalCode } = this.child;
    return exitCode === null && signalCode === null ? null : `the service ended (${exitCode ?? signalCode}): ${this.errors}`;
  }

  async stop(): Promise<void> {
    // One that never started has no exit to wait for.
    if (this.ended === null && this.child.pid !== undefined) {
      const exited = new Promise((resolve) => this.child.once("exit", resolve));
      this.child.kill("SIGKILL");
      await exited;
    }
    rmSync(this.folder, { recursive: true, force: true });
  }

  private firstLine(): Promise<string> {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`the service did not listen within ${startBoundMs} ms`)), startBoundMs);
      let written = "";
      this.child.stdout?.on("data", (chunk: Buffer) => {
        written += chunk.toString();
        if (!written.includes("\n")) return;
        clearTimeout(timer);
        resolve(written.slice(0, written.indexOf("\n")));
      });
      const failed = () => {
        clearTimeout(timer);
        reject(new Error(this.ended ?? `the service did not start: ${this.errors}`));
      };
      this.child.once("exit", failed);
      this.child.once("error", failed);
    });
  }
}
