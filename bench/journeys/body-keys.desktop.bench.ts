import { inject, test } from "vitest";
import { startProgram, stopProgram } from "../../e2e/desktop/program";
import { DesktopDriver } from "../../e2e/journeys/desktop-driver";
import { startSuite } from "../../e2e/journeys/suite";
import { runBodyKeys } from "./body-keys-road";

// The same cases in the desktop window (the test build), whose page has no long-task entries: only
// the frame gaps. Run as
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" npx vitest run -c bench/journeys/vitest.desktop.config.ts
// with QUARN_DESKTOP_BINARY naming native/build-test/quarn-hub.
test("a key in a large raw body", async () => {
  const session = await startProgram();
  try {
    const suite = await startSuite(new DesktopDriver(session), inject("apiBaseUrl"));
    await runBodyKeys(suite.context, "desktop");
    await suite.stop();
  } finally {
    await stopProgram(session);
  }
}, 3_600_000);
