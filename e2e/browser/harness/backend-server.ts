import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { join } from "node:path";

export interface RunningBackend {
  stop(): Promise<void>;
}

async function answersPing(baseUrl: string): Promise<boolean> {
  try {
    const response = await fetch(`${baseUrl}/ping`);
    return response.ok && (await response.text()).trim() === "OK";
  } catch {
    return false;
  }
}

function exited(child: ChildProcess): Promise<void> {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once("exit", () => resolve());
  });
}

/** Asks the back end to stop; one that is still running 10 s later is killed and reported. */
async function stopped(child: ChildProcess): Promise<void> {
  child.kill("SIGTERM");
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<"late">((resolve) => (timer = setTimeout(() => resolve("late"), 10_000)));
  const outcome = await Promise.race([exited(child), late]);
  clearTimeout(timer);
  if (outcome === "late") {
    child.kill("SIGKILL");
    await exited(child);
    throw new Error("the back end did not stop within 10 s of SIGTERM");
  }
}

/**
 * Starts the reference back end on the given loopback port with its own database file, with the
 * outbox route on so that tests can read confirmation links, and waits until it answers.
 */
export async function startBackend(projectRoot: string, port: number, databaseFile: string): Promise<RunningBackend> {
  const backendFolder = join(projectRoot, "backend");
  // The back end runs as scripts/run starts it: one bundled module, made again only when its sources changed.
  const bundled = spawnSync(process.execPath, [join(projectRoot, "scripts/lib/build-if-changed.mjs"), "backend"], { stdio: "inherit" });
  if (bundled.status !== 0) throw new Error(`bundling the back end failed with status ${bundled.status ?? bundled.signal}`);
  const child = spawn(process.execPath, ["dist/server.mjs"], {
    cwd: backendFolder,
    stdio: ["ignore", "inherit", "inherit"],
    env: {
      ...process.env,
      QUARN_BACKEND_HOST: "127.0.0.1",
      QUARN_BACKEND_PORT: String(port),
      QUARN_BACKEND_DB: databaseFile,
      QUARN_BACKEND_EXPOSE_OUTBOX: "1",
    },
  });
  const baseUrl = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  while (!(await answersPing(baseUrl))) {
    if (child.exitCode !== null) throw new Error(`the back end exited with status ${child.exitCode}`);
    if (Date.now() > deadline) {
      child.kill("SIGTERM");
      throw new Error("the back end did not answer /ping within 30 s");
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {
    stop: () => stopped(child),
  };
}
