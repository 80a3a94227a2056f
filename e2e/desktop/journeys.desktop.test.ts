import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, inject, test } from "vitest";
import { DesktopDriver } from "../journeys/desktop-driver";
import { allJourneys } from "../journeys/index";
import { journeysFor } from "../journeys/journey";
import { startSuite, type RunningSuite } from "../journeys/suite";
import { startProgram, stopProgram } from "./program";
import { inWaylandSession } from "./session-kind";
import type { WebDriverSession } from "./webdriver-client";

// The journeys that also run in Chromium (e2e/journeys), here in the desktop window, on one start
// of the program and one signed-in user.
let session: WebDriverSession;
/** What the window drew at the end of each journey, for a person to look at. */
const SCREENSHOTS = fileURLToPath(new URL("../../.test-results/desktop-screenshots/journeys", import.meta.url));
let suite: RunningSuite;

beforeAll(async () => {
  session = await startProgram();
  suite = await startSuite(new DesktopDriver(session), inject("apiBaseUrl"));
}, 120_000);

afterAll(async () => {
  await suite?.stop();
  await stopProgram(session);
});

/**
 * In the Wayland session the journey that answers the toolkit's own file chooser stands for the rest,
 * beside the large body typed into the editor and the header bytes on the wire.
 */
const WAYLAND_JOURNEYS = ["form-data", "10 MiB pasted in", "header values go out one byte per character"];
const inThisSession = (name: string) => !inWaylandSession || WAYLAND_JOURNEYS.some((part) => name.includes(part));

for (const journey of journeysFor(allJourneys, "desktop").filter((journey) => inThisSession(journey.name))) {
  test(
    journey.name,
    async () => {
      await journey.run(suite.context);
      mkdirSync(SCREENSHOTS, { recursive: true });
      const name = journey.name.replace(/[^\p{L}\p{N}]+/gu, "-").replace(/^-|-$/g, "").slice(0, 80);
      writeFileSync(join(SCREENSHOTS, `${name}.png`), await session.screenshot());
    },
    120_000,
  );
}
