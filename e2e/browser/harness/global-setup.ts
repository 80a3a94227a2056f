import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import type { Server } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startBackend } from "./backend-server";
import { startEchoServer } from "./echo-server";
import { freePort } from "./free-port";
import { serveSite } from "./static-site";

const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../../..");

const closeServer = (server: Server) => new Promise<void>((done) => server.close(() => done()));

/**
 * Builds the site against this run's back-end address (a build-time setting), starts the back end
 * there on a temporary database, serves the site and an echo server on free ports, and hands the
 * addresses to the tests through the environment, which the workers inherit.
 */
export default async function globalSetup(): Promise<() => Promise<void>> {
  const apiPort = await freePort();
  const sitePort = await freePort();
  const echoPort = await freePort();
  const apiBaseUrl = `http://127.0.0.1:${apiPort}`;
  const siteFolder = mkdtempSync(join(tmpdir(), "quarn-e2e-site-"));
  const dataFolder = mkdtempSync(join(tmpdir(), "quarn-e2e-data-"));

  execFileSync("npx", ["vite", "build", "--logLevel", "warn", "--outDir", siteFolder], {
    cwd: projectRoot,
    stdio: "inherit",
    env: { ...process.env, VITE_API_BASE_URL: apiBaseUrl },
  });
  const databaseFile = join(dataFolder, "backend.sqlite");
  const backend = await startBackend(projectRoot, apiPort, databaseFile);
  const site = await serveSite(siteFolder, sitePort);
  const echo = await startEchoServer(echoPort);

  process.env.E2E_SITE_URL = `http://127.0.0.1:${sitePort}`;
  process.env.E2E_API_BASE_URL = apiBaseUrl;
  process.env.E2E_ECHO_URL = `http://127.0.0.1:${echoPort}`;
  // The benchmarks seed thousands of rows straight into it, through the back end's own repositories.
  process.env.E2E_BACKEND_DB = databaseFile;

  return async () => {
    await Promise.all([closeServer(site), closeServer(echo), backend.stop()]);
    rmSync(siteFolder, { recursive: true, force: true });
    rmSync(dataFolder, { recursive: true, force: true });
  };
}
