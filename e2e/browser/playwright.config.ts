import { defineConfig } from "@playwright/test";

export default defineConfig({
  testDir: ".",
  testMatch: "**/*.e2e.ts",
  globalSetup: "./harness/global-setup.ts",
  fullyParallel: false,
  workers: 1,
  retries: 0,
  // Bounds for a loaded machine with 2 cores, where a restart journey launches the browser twice;
  // the tests wait on states, and a passing run takes a fraction of these.
  timeout: 90_000,
  expect: { timeout: 15_000 },
  outputDir: "../../.test-results/browser-e2e-artifacts",
  use: {
    browserName: "chromium",
    headless: true,
    trace: "off",
    launchOptions: {
      executablePath: "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-dev-shm-usage",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
      ],
    },
  },
});
