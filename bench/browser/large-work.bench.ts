import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { apiBaseUrl, test } from "../../e2e/browser/fixtures";
import { chromiumEngine } from "./chromium-large-work";
import { withDeadline } from "./deadline";
import { runCount } from "./figures";
import { startLargeJsonServer } from "./large-json-server";
import { reportLargeWork, runLargeWork, seedLargeWork, type LargeWorkFigures } from "./large-work";
import { LARGE_WORK, startCountingServer } from "./large-work-seed";

const RUNS = runCount(3);
const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const SEED_LIMIT_MS = 600_000;

/** Builds the bench's page script, which carries the roads' steps into the page. */
function buildPageScript(folder: string): string {
  execFileSync("npx", ["vite", "build", "-c", "bench/desktop/page/vite.config.ts", "--logLevel", "error"], {
    cwd: projectRoot,
    stdio: "inherit",
    timeout: 300_000,
    env: { ...process.env, QUARN_BENCH_PAGE_OUT: folder },
  });
  return join(folder, "probe-page.js");
}

test("large work: the organisation page, a collection of many requests, many collections, large bodies and a large answer saved", async ({ browser }) => {
  test.setTimeout(RUNS * 3_600_000);
  const databaseFile = process.env.E2E_BACKEND_DB;
  if (!databaseFile) throw new Error("bench: E2E_BACKEND_DB is not set: run through the Playwright config");
  const folder = mkdtempSync(join(tmpdir(), "quarn-bench-large-work-"));
  const answers = await startLargeJsonServer([LARGE_WORK.answerMb]);
  const counting = await startCountingServer();
  const siteUrl = process.env.E2E_SITE_URL ?? "";
  try {
    const script = buildPageScript(join(folder, "page"));
    const data = await withDeadline(
      seedLargeWork(apiBaseUrl(), databaseFile, counting.url, `${answers.url}/json/${LARGE_WORK.answerMb}`),
      SEED_LIMIT_MS,
      "seeding the large work",
    );
    const figures: LargeWorkFigures = new Map();
    const failures: string[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      // A fresh context each run: nothing kept from the run before but what the back end stores.
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
      await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: siteUrl });
      const page = await context.newPage();
      page.on("pageerror", (error) => console.log(`bench: the page failed: ${error.message}`));
      await page.addInitScript({ path: script });
      try {
        failures.push(...(await runLargeWork(chromiumEngine(page, siteUrl), data, run, figures, join(folder, `respuesta-${run}.json`))));
      } finally {
        await context.close();
      }
    }
    reportLargeWork("Chromium", figures, RUNS);
    if (failures.length > 0) throw new Error(`bench: ${failures.length} road(s) failed:\n${failures.join("\n")}`);
  } finally {
    answers.server.close();
    counting.server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
