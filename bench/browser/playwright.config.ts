import { defineConfig } from "@playwright/test";
import browserTests from "../../e2e/browser/playwright.config";

/**
 * The same site, back end and Chromium as the browser tests; only the figures are the output. Every
 * action, navigation and expectation has a time-out, so a run that hangs ends with an error.
 */
export default defineConfig({
  ...browserTests,
  testDir: ".",
  testMatch: "**/*.bench.ts",
  globalSetup: "../../e2e/browser/harness/global-setup.ts",
  outputDir: "../../.test-results/bench-artifacts",
  timeout: 900_000,
  expect: { timeout: 60_000 },
  use: { ...browserTests.use, actionTimeout: 60_000, navigationTimeout: 60_000 },
});
