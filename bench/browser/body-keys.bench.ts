import { apiBaseUrl, test } from "../../e2e/browser/fixtures";
import { ChromiumDriver } from "../../e2e/journeys/chromium-driver";
import { startSuite } from "../../e2e/journeys/suite";
import { runBodyKeys } from "../journeys/body-keys-road";

// A key typed at the end of a large raw body, in a draft and in a stored request: the longest frame
// gap and long task from the key until the page has settled (bench/journeys/body-keys-road.ts).
test("a key in a large raw body", async ({ browser }) => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const suite = await startSuite(new ChromiumDriver(page, process.env.E2E_SITE_URL ?? ""), apiBaseUrl());
  await runBodyKeys(suite.context, "chromium");
  await suite.stop();
});
