import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { BrowserContext } from "@playwright/test";
import { ChromiumDriver } from "../journeys/chromium-driver";
import { journeysFor } from "../journeys/journey";
import { restartJourneys } from "../journeys/restart.journeys";
import { apiBaseUrl, test } from "./fixtures";

// Each journey gets a browser profile of its own, closed and launched again as a user quits and
// starts the browser: what lasts is what the profile keeps on disk.
for (const journey of journeysFor(restartJourneys, "chromium")) {
  test(journey.name, async ({ playwright, launchOptions, baseURL }) => {
    const profile = mkdtempSync(join(tmpdir(), "quarn-e2e-profile-"));
    const launch = async (): Promise<{ context: BrowserContext; driver: ChromiumDriver }> => {
      const context = await playwright.chromium.launchPersistentContext(profile, { ...launchOptions, headless: true });
      const page = context.pages()[0] ?? (await context.newPage());
      return { context, driver: new ChromiumDriver(page, baseURL ?? "") };
    };
    let window = await launch();
    try {
      await journey.run({
        driver: window.driver,
        apiBaseUrl: apiBaseUrl(),
        restart: async () => {
          // As a user closes the window: the pages hear that they are left before the browser ends.
          for (const page of window.context.pages()) await page.close({ runBeforeUnload: true });
          await window.context.close();
          window = await launch();
          return window.driver;
        },
      });
    } finally {
      await window.context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
}
