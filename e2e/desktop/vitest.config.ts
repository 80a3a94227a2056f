import { defineConfig } from "vitest/config";

// The desktop program under Xvfb, driven through WebKitWebDriver; run by e2e/desktop/run.sh.
export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["**/*.desktop.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    globalSetup: ["./global-setup.ts"],
  },
});
