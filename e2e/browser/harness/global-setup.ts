import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { freePort } from "./free-port";
import { serveSite } from "./static-site";

const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../../..");

/**
 * Builds the site against this run's back-end address (a build-time setting), serves it on a free
 * port and hands the addresses to the tests through the environment, which the workers inherit.
 */
export default async function globalSetup(): Promise<() => Promise<void>> {
  const apiPort = await freePort();
  const sitePort = await freePort();
  const apiBaseUrl = `http://127.0.0.1:${apiPort}`;
  const siteFolder = mkdtempSync(join(tmpdir(), "quarn-e2e-site-"));

  execFileSync("npx", ["vite", "build", "--logLevel", "warn", "--outDir", siteFolder], {
    cwd: projectRoot,
    stdio: "inherit",
    env: { ...process.env, VITE_API_BASE_URL: apiBaseUrl },
  });
  const site = await serveSite(siteFolder, sitePort);

  process.env.E2E_SITE_URL = `http://127.0.0.1:${sitePort}`;
  process.env.E2E_API_BASE_URL = apiBaseUrl;

  return async () => {
    await new Promise<void>((done) => site.close(() => done()));
    rmSync(siteFolder, { recursive: true, force: true });
  };
}
