import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { TestProject } from "vitest/node";
import { startBackend } from "../browser/harness/backend-server";
import { freePort } from "../browser/harness/free-port";
import { apiBaseUrl as pagesBackendUrl } from "../../shared/config";
import { startBackendProxy } from "./backend-proxy";

const projectRoot = resolve(new URL(".", import.meta.url).pathname, "../..");

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForHttp(url: string, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await fetch(url);
      return;
    } catch {
      if (Date.now() > deadline) throw new Error(`nothing answers at ${url}`);
      await sleep(100);
    }
  }
}

/**
 * The program's web processes can still be writing their shader cache for a while after the
 * session ended, so the folder is removed once nothing writes into it any more. A folder that
 * stays is only reported: it is a temporary one and no test depends on it.
 */
async function removeOnceQuiet(folder: string, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      rmSync(folder, { recursive: true, force: true });
      return;
    } catch (error) {
      if (Date.now() > deadline) {
        console.warn(`desktop tests: could not remove ${folder}: ${String(error)}`);
        return;
      }
      await sleep(500);
    }
  }
}

/**
 * Starts the reference back end on a free port with a temporary database and WebKitWebDriver, and
 * gives the program a fresh data folder, so storage from earlier runs or from the user's own program
 * never leaks in. The pages in the program's asset table call the back-end address they were built
 * with (as this environment would build them); the program's web view reaches the back end under
 * test through a proxy (WebDriver's proxy capability), so a program or back end already listening at
 * that address does not matter.
 */
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const binary = process.env.QUARN_DESKTOP_BINARY ?? "";
  if (!existsSync(binary)) throw new Error(`desktop program not found at ${binary}`);

  const home = mkdtempSync(join(tmpdir(), "quarn-desktop-e2e-"));
  process.env.XDG_DATA_HOME = join(home, "data");
  process.env.XDG_CACHE_HOME = join(home, "cache");
  process.env.XDG_CONFIG_HOME = join(home, "config");

  const backendPort = await freePort();
  const backendUrl = `http://127.0.0.1:${backendPort}`;
  const backend = await startBackend(projectRoot, backendPort, join(home, "backend.sqlite"));
  const proxy = await startBackendProxy(pagesBackendUrl, backendUrl);
  const proxyAddress = proxy.address();
  const proxyPort = typeof proxyAddress === "object" && proxyAddress ? proxyAddress.port : 0;
  project.provide("apiBaseUrl", backendUrl);
  project.provide("backendProxy", `127.0.0.1:${proxyPort}`);

  const driverPort = await freePort();
  const driver: ChildProcess = spawn("WebKitWebDriver", [`--port=${driverPort}`], { stdio: "ignore", env: process.env });
  const driverUrl = `http://127.0.0.1:${driverPort}`;
  await waitForHttp(`${driverUrl}/status`, 10_000);
  project.provide("driverUrl", driverUrl);
  project.provide("desktopBinary", binary);

  return async () => {
    const driverEnded = new Promise((resolve) => (driver.exitCode !== null ? resolve(null) : driver.once("exit", resolve)));
    driver.kill();
    await Promise.race([driverEnded, sleep(5_000)]);
    proxy.closeAllConnections();
    await new Promise<void>((resolve) => proxy.close(() => resolve()));
    await backend.stop();
    await removeOnceQuiet(home, 15_000);
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    driverUrl: string;
    desktopBinary: string;
    /** "host:port" of the proxy through which the program's web view reaches the back end. */
    backendProxy: string;
    apiBaseUrl: string;
  }
}
