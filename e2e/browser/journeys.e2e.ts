import type { Page } from "@playwright/test";
import { ChromiumDriver } from "../journeys/chromium-driver";
import { allJourneys } from "../journeys/index";
import { journeysFor } from "../journeys/journey";
import { startSuite, type RunningSuite } from "../journeys/suite";
import { apiBaseUrl, test } from "./fixtures";

// The journeys that also run in the desktop window (e2e/journeys), here in Chromium, on one page
// and one signed-in user (a failed journey starts both again for the next).
let page: Page;
let suite: RunningSuite;

test.beforeAll(async ({ browser }) => {
  page = await browser.newPage();
  suite = await startSuite(new ChromiumDriver(page, process.env.E2E_SITE_URL ?? ""), apiBaseUrl());
});

test.afterAll(async () => {
  await suite?.stop();
  await page?.close();
});

for (const journey of journeysFor(allJourneys, "chromium")) {
  test(journey.name, () => journey.run(suite.context));
}
