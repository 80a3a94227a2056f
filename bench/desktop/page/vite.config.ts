import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";

const repositoryRoot = fileURLToPath(new URL("../../..", import.meta.url));

// One self-contained classic script, since a user script cannot be a module.
export default defineConfig({
  root: fileURLToPath(new URL(".", import.meta.url)),
  publicDir: false,
  resolve: { alias: { "@": repositoryRoot.replace(/\/$/, "") } },
  build: {
    outDir: process.env.QUARN_BENCH_PAGE_OUT ?? "build",
    emptyOutDir: true,
    minify: false,
    lib: {
      entry: fileURLToPath(new URL("probe-page.ts", import.meta.url)),
      formats: ["iife"],
      name: "quarnBenchProbePage",
      fileName: () => "probe-page.js",
    },
  },
});
