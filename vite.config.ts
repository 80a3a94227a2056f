import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  plugins: [react(), tailwindcss()],
  publicDir: "static",
  resolve: { alias: { "@": root } },
  build: { outDir: "out", emptyOutDir: true, assetsDir: "assets" },
  // The body worker is started as a module worker, in the browser and from the desktop's app scheme.
  worker: { format: "es" },
  preview: { host: "127.0.0.1", strictPort: true },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test-setup.ts"],
    include: ["app/**/*.test.{ts,tsx}", "shared/**/*.test.{ts,tsx}", "ui/**/*.test.{ts,tsx}", "scripts/**/*.test.mjs"],
    css: false,
    // A bound for a loaded machine with 2 cores, where the corpus and many-chunk tests take long.
    testTimeout: 60_000,
  },
});
