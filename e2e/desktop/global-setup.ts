import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { freePort } from "../browser/harness/free-port";

async function waitForHttp(url: string, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await fetch(url);
      return;
    } catch {
      if (Date.now() > deadline) throw new Error(`nothing answers at ${url}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

/**
 * Starts WebKitWebDriver and gives the program a fresh data folder, so storage from earlier runs or
 * from the user's own program never leaks into a test.
 */
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const binary = process.env.QUARN_DESKTOP_BINARY ?? "";
  if (!existsSync(binary)) throw new Error(`desktop program not found at ${binary}`);

  const home = mkdtempSync(join(tmpdir(), "quarn-desktop-e2e-"));
  process.env.XDG_DATA_HOME = join(home, "data");
  process.env.XDG_CACHE_HOME = join(home, "cache");
  process.env.XDG_CONFIG_HOME = join(home, "config");

  const driverPort = await freePort();
  const driver: ChildProcess = spawn("WebKitWebDriver", [`--port=${driverPort}`], { stdio: "ignore", env: process.env });
  const driverUrl = `http://127.0.0.1:${driverPort}`;
  await waitForHttp(`${driverUrl}/status`, 10_000);
  project.provide("driverUrl", driverUrl);
  project.provide("desktopBinary", binary);

  return async () => {
    driver.kill();
    rmSync(home, { recursive: true, force: true });
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    driverUrl: string;
    desktopBinary: string;
  }
}
