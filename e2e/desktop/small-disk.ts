import { execFile, spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { promisify } from "node:util";

const run = promisify(execFile);

/** How long mounting may take before the test gives up. */
const MOUNT_LIMIT_MS = 10_000;

/**
 * A small file system of its own (tmpfs) at a folder that only the processes started through
 * `launcher` see: it lives in a private mount namespace, held open by a sleeping process, so the
 * program can be started in it again and again and find what it wrote, while nothing outside the
 * test notices the mount. Needs root, as the desktop tests have.
 */
export class SmallDisk {
  private constructor(
    readonly folder: string,
    private readonly holder: ChildProcess,
  ) {}

  static async mount(sizeBytes: number): Promise<SmallDisk> {
    const folder = mkdtempSync(join(tmpdir(), "quarn-small-disk-"));
    const mount = 'mount -t tmpfs -o "size=$1" quarn-small-disk "$0" && echo mounted && exec sleep infinity';
    const holder = spawn("unshare", ["--mount", "--propagation", "private", "sh", "-c", mount, folder, String(sizeBytes)], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let errors = "";
    holder.stderr!.on("data", (chunk: Buffer) => (errors += chunk.toString("utf8")));
    const mounted = new Promise<void>((resolve, reject) => {
      createInterface({ input: holder.stdout! }).on("line", (line) => line === "mounted" && resolve());
      holder.once("exit", (code) => reject(new Error(`the small disk could not be mounted (${code}): ${errors}`)));
    });
    let limit: ReturnType<typeof setTimeout> | undefined;
    const late = new Promise<never>((_, reject) => (limit = setTimeout(() => reject(new Error("mounting the small disk took too long")), MOUNT_LIMIT_MS)));
    try {
      await Promise.race([mounted, late]);
    } catch (error) {
      holder.kill("SIGKILL");
      rmSync(folder, { recursive: true, force: true });
      throw error;
    } finally {
      clearTimeout(limit);
    }
    return new SmallDisk(folder, holder);
  }

  /** Runs a command inside the disk's mount namespace. */
  get launcher(): string[] {
    return ["nsenter", "--target", String(this.holder.pid), "--mount", "--"];
  }

  private shell(script: string): Promise<{ stdout: string }> {
    return run(this.launcher[0]!, [...this.launcher.slice(1), "sh", "-c", script, this.folder], { encoding: "utf8" });
  }

  /** Bytes still free for an ordinary writer. */
  async freeBytes(): Promise<number> {
    const { stdout } = await this.shell('df --block-size=1 --output=avail "$0" | tail -n 1');
    return Number(stdout.trim());
  }

  /** Fills the disk until not even one more byte can be written, as another program might. */
  async fill(): Promise<void> {
    await this.shell('cat /dev/zero > "$0/filler" 2>/dev/null; true');
    // A one-byte file needs a page of its own: refused means full.
    await this.shell('if printf x > "$0/one-byte" 2>/dev/null; then exit 1; fi; rm -f "$0/one-byte"').catch(() => {
      throw new Error("the small disk still takes a one-byte write after it was filled");
    });
  }

  /** Gives back the space taken by `fill`. */
  async release(): Promise<void> {
    await this.shell('rm -f "$0/filler"');
  }

  /** Ends the namespace, and with it the file system, and removes the folder. */
  async unmount(): Promise<void> {
    const ended = new Promise((resolve) => (this.holder.exitCode !== null ? resolve(null) : this.holder.once("exit", resolve)));
    this.holder.kill("SIGKILL");
    await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 5_000))]);
    rmSync(this.folder, { recursive: true, force: true });
  }
}
