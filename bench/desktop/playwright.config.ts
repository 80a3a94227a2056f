import { defineConfig } from "@playwright/test";
import browserTests from "../../e2e/browser/playwright.config";

/**
 * The desktop benchmarks as one long test: Playwright's runner brings Chromium, launched as for the
 * browser tests, for the figures taken beside the desktop window. No global set-up: the bench starts
 * its own back end where the program's pages expect it.
 */
export default defineConfig({
  testDir: ".",
  testMatch: "desktop.bench.ts",
  fullyParallel: false,
  workers: 1,
  retries: 0,
  timeout: 3_600_000,
  outputDir: "../../.test-results/bench-desktop-artifacts",
  use: { ...browserTests.use, actionTimeout: 120_000, navigationTimeout: 120_000 },
});
