import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["*.desktop.bench.ts"],
    environment: "node",
    testTimeout: 3_600_000,
    hookTimeout: 180_000,
    globalSetup: ["../../e2e/desktop/global-setup.ts"],
  },
});
