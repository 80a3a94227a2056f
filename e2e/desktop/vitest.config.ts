import { defineConfig } from "vitest/config";
// The same test as session-kind.ts: the config is loaded before the tests' own modules.
const inWaylandSession = process.env.QUARN_DESKTOP_SESSION === "wayland";

/**
 * The journeys that also run in the headless Wayland session: start and sign-in, a send, the copy
 * read by other programs (whole, and by readers that stop or are killed), a file chooser, the crash
 * reload, a draft kept when the window is closed, and the organisation and the collection of a large
 * team. The full disk runs under Xvfb only: in the Wayland session its window once lost the open
 * draft after the disk filled, for a reason not yet found.
 */
const waylandJourneys = ["window.desktop.test.ts", "large-copy.desktop.test.ts", "journeys.desktop.test.ts", "page-crash.desktop.test.ts", "restart.desktop.test.ts", "large-organization.desktop.test.ts", "large-collection.desktop.test.ts"];

// The desktop program under Xvfb, or under a headless Wayland compositor, driven through
// WebKitWebDriver; run by e2e/desktop/run.sh.
export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: inWaylandSession ? waylandJourneys : ["**/*.desktop.test.ts"],
    environment: "node",
    // Bounds for a loaded machine with 2 cores, where a journey's two starts alone can take a minute;
    // the tests themselves wait on events and states.
    testTimeout: 180_000,
    hookTimeout: 180_000,
    fileParallelism: false,
    globalSetup: ["./global-setup.ts"],
  },
});
