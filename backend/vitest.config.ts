import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["src/**/*.test.ts"],
    environment: "node",
    // Each test registers users, and password hashing is deliberately slow; on a loaded machine
    // the default 5 s is not enough.
    testTimeout: 30_000,
  },
});
