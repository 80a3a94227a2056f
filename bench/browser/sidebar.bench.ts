import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import type { Server } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "@playwright/test";
import { apiBaseUrl, test } from "../../e2e/browser/fixtures";
import { freePort } from "../../e2e/browser/harness/free-port";
import { signUpWithWorkspace, type SeededWorkspace } from "../../e2e/browser/harness/seed";
import { serveSite } from "../../e2e/browser/harness/static-site";
import { pageFailure, withDeadline } from "./deadline";
import { runCount, spread, verdict } from "./figures";
import { LARGE_WORKSPACE, lastRowProbe, seedLargeWorkspace, sessionReturningTo } from "./large-workspace";
import { emptyNoteProbe, installDrawnProbe, TREE, type DrawnProbe, type ProbeWindow } from "./tree-probe";

const COLLECTIONS = LARGE_WORKSPACE.collections;
const REQUESTS_PER_COLLECTION = LARGE_WORKSPACE.requestsPerCollection;
const RUNS = runCount(5);
const TARGET_DRAWN_MS = 900;
const TARGET_EMPTY_MS = 400;
const TARGET_SCROLL_BLOCK_MS = 100;
const WAIT_MS = 60_000;
const SCROLL_STEP_PX = 600;
/**
 * A source tree of another commit (with its node_modules), whose site the bench builds against this
 * run's back end and measures in turn with this one: a before and after under the same machine load.
 */
const OTHER_SOURCE = process.env.QUARN_BENCH_OTHER_SOURCE;
const BUILD_LIMIT_MS = 300_000;

/** A fresh context whose pages open the workspace used last straight away, with the probe installed for `probe`. */
async function pageReturningTo(browser: Browser, siteUrl: string, workspace: SeededWorkspace, probe: DrawnProbe): Promise<Page> {
  const context = await browser.newContext({ baseURL: siteUrl, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript((text) => window.localStorage.setItem("quarnhub-auth", text), sessionReturningTo(workspace));
  await page.addInitScript(installDrawnProbe, probe);
  return page;
}

interface Visit {
  drawnMs: number;
  /** The longest main-thread task before the element was drawn; 0 when none took over 50 ms. */
  longestBlockMs: number;
  /** When the page asked for the tree and for the first collection list, from the navigation's start. */
  treeAskedMs: number;
  collectionsAskedMs: number;
}

/** Loads /workspace in the page (a first visit or, in the same context, a revisit) and waits for the probe. */
async function visit(page: Page, failure: Promise<never>): Promise<Visit> {
  const response = await withDeadline(page.goto("/workspace"), WAIT_MS, "loading /workspace", failure);
  if (!response?.ok()) throw new Error(`bench: /workspace answered ${response?.status() ?? "nothing"}`);
  const measured = page.evaluate(async () => {
    const probeWindow = window as unknown as ProbeWindow;
    const drawnMs = await probeWindow.__drawn;
    const before = probeWindow.__longTasks.filter((task) => task.start < drawnMs);
    const askedAt = (path: RegExp) =>
      performance.getEntriesByType("resource").find((entry) => path.test(new URL(entry.name).pathname))?.startTime ?? Number.NaN;
    return {
      drawnMs,
      longestBlockMs: Math.max(0, ...before.map((task) => task.duration)),
      treeAskedMs: askedAt(/^\/workspaces\/tree$/),
      collectionsAskedMs: askedAt(/^\/collections$/),
    };
  });
  return withDeadline(measured, WAIT_MS, "drawing the awaited element of /workspace", failure);
}

/** Scrolls the tree from top to bottom with the mouse wheel, a screenful at a time, and gives the longest main-thread task meanwhile. */
async function longestTaskWhileScrolling(page: Page, failure: Promise<never>): Promise<number> {
  const tree = page.locator(TREE);
  await withDeadline(
    tree.evaluate((element) => {
      element.scrollTop = 0;
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }),
    WAIT_MS,
    "scrolling the tree to its top",
    failure,
  );
  await tree.hover();
  const started = await page.evaluate(() => performance.now());
  const atBottom = () => tree.evaluate((element) => element.scrollTop + element.clientHeight >= element.scrollHeight - 1);
  const deadline = Date.now() + WAIT_MS;
  while (!(await withDeadline(atBottom(), WAIT_MS, "reading the tree's scroll position", failure))) {
    if (Date.now() > deadline) throw new Error(`bench: the tree did not reach its end within ${WAIT_MS} ms`);
    for (let step = 0; step < 10; step += 1) await page.mouse.wheel(0, SCROLL_STEP_PX);
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate((started) => {
    const tasks = (window as unknown as ProbeWindow).__longTasks;
    return Math.max(0, ...tasks.filter((task) => task.start >= started).map((task) => task.duration));
  }, started);
}

interface RoadFigures {
  first: Visit[];
  revisit: Visit[];
}

const emptyRoad = (): RoadFigures => ({ first: [], revisit: [] });

/** One run of a road: a first visit in a fresh context, then (with `between` done) a revisit in the same context. */
async function measureRoad(
  browser: Browser,
  siteUrl: string,
  workspace: SeededWorkspace,
  probe: DrawnProbe,
  figures: RoadFigures,
  between?: (page: Page, failure: Promise<never>) => Promise<void>,
) {
  const page = await pageReturningTo(browser, siteUrl, workspace, probe);
  try {
    const failure = pageFailure(page);
    figures.first.push(await visit(page, failure));
    await between?.(page, failure);
    figures.revisit.push(await visit(page, failure));
  } finally {
    await page.context().close();
  }
}

interface SiteFigures {
  label: string;
  url: string;
  full: RoadFigures;
  baseline: RoadFigures;
  scrollBlocks: number[];
}

const siteFigures = (label: string, url: string): SiteFigures => ({ label, url, full: emptyRoad(), baseline: emptyRoad(), scrollBlocks: [] });

/** Builds the other source tree's site against this run's back end and serves it on a free port. */
async function serveOtherSite(source: string): Promise<{ server: Server; url: string; folder: string }> {
  const folder = mkdtempSync(join(tmpdir(), "quarn-bench-other-site-"));
  execFileSync("npx", ["vite", "build", "--logLevel", "warn", "--outDir", folder], {
    cwd: source,
    stdio: "inherit",
    timeout: BUILD_LIMIT_MS,
    env: { ...process.env, VITE_API_BASE_URL: apiBaseUrl() },
  });
  const port = await freePort();
  return { server: await serveSite(folder, port), url: `http://127.0.0.1:${port}`, folder };
}

const drawn = (visits: Visit[]) => visits.map((entry) => entry.drawnMs);
const blocks = (visits: Visit[]) => visits.map((entry) => entry.longestBlockMs);
const asked = (visits: Visit[], call: "treeAskedMs" | "collectionsAskedMs") => visits.map((entry) => entry[call]);
const row = (label: string, values: number[], unit = "ms") => `  ${label.padEnd(72)}${spread(values, unit)}`;
/** Each run's figure of this build as a percentage of the other build's in the same run. */
const ratios = (own: Visit[], other: Visit[]) => own.map((entry, index) => (100 * entry.drawnMs) / (other[index]?.drawnMs ?? Number.NaN));

/** One workspace's rows: the first visit with when its calls were asked for, then the revisit. */
const roadRows = (opening: string, road: RoadFigures) => [
  row(opening, drawn(road.first)),
  row("  longest main-thread block meanwhile", blocks(road.first)),
  row("  the tree asked for, from the navigation's start", asked(road.first, "treeAskedMs")),
  row("  the first collection list asked for", asked(road.first, "collectionsAskedMs")),
  row("  the same, revisited in the same browser context", drawn(road.revisit)),
  row("  longest main-thread block meanwhile", blocks(road.revisit)),
];

function describeSite({ label, full, baseline, scrollBlocks }: SiteFigures): string[] {
  return [
    ...(OTHER_SOURCE ? [`${label}:`] : []),
    ...roadRows("opening /workspace → last request row drawn (tree kept at its end)", full),
    row("longest block scrolling the tree from top to end", scrollBlocks),
    ...roadRows("empty workspace → its note drawn", baseline),
  ];
}

test("sidebar with 100 collections of 20 requests: time to the last row, longest blocks while loading and scrolling", async ({ browser }) => {
  const large = await withDeadline(signUpWithWorkspace(apiBaseUrl()), WAIT_MS, "signing up");
  const empty = await withDeadline(signUpWithWorkspace(apiBaseUrl()), WAIT_MS, "signing up");
  const seedStarted = Date.now();
  await seedLargeWorkspace(large);
  const seedSeconds = (Date.now() - seedStarted) / 1000;

  const other = OTHER_SOURCE ? await serveOtherSite(OTHER_SOURCE) : null;
  const sites = [siteFigures("this build", process.env.E2E_SITE_URL ?? ""), ...(other ? [siteFigures(`the build of ${OTHER_SOURCE}`, other.url)] : [])];
  const [own, theirs] = sites as [SiteFigures, SiteFigures | undefined];

  try {
    // The roads and sites take turns, so all are measured across the same stretch of machine load.
    for (let run = 0; run < RUNS; run += 1) {
      for (const site of sites) {
        await measureRoad(browser, site.url, empty, emptyNoteProbe, site.baseline);
        await measureRoad(browser, site.url, large, lastRowProbe, site.full, async (page, failure) => {
          site.scrollBlocks.push(await longestTaskWhileScrolling(page, failure));
        });
      }
    }
  } finally {
    other?.server.close();
    if (other) rmSync(other.folder, { recursive: true, force: true });
  }

  console.log(
    [
      "",
      `Sidebar, private workspace with ${COLLECTIONS} collections × ${REQUESTS_PER_COLLECTION} requests, all expanded (Chromium, ${RUNS} alternated runs, min / median / max; seeded in ${seedSeconds.toFixed(1)} s):`,
      ...sites.flatMap(describeSite),
      ...(theirs
        ? [
            row("this build's first visit ÷ the other's in the same run: last row drawn", ratios(own.full.first, theirs.full.first), "%"),
            row("  empty workspace's note drawn", ratios(own.baseline.first, theirs.baseline.first), "%"),
          ]
        : []),
      "Targets for this build (blocks on their worst run, times on their median run):",
      `  ${verdict("last row drawn, first visit", drawn(own.full.first), TARGET_DRAWN_MS, "median run")}`,
      `  ${verdict("empty workspace's note drawn, first visit", drawn(own.baseline.first), TARGET_EMPTY_MS, "median run")}`,
      `  ${verdict("longest block while scrolling", own.scrollBlocks, TARGET_SCROLL_BLOCK_MS, "worst run")}`,
    ].join("\n"),
  );
});
