import type { Browser, Page } from "@playwright/test";
import { apiBaseUrl, test } from "../../e2e/browser/fixtures";
import { createCollection, createRequest, signUpWithWorkspace, type SeededWorkspace } from "../../e2e/browser/harness/seed";

const COLLECTIONS = 100;
const REQUESTS_PER_COLLECTION = 20;
const RUNS = 5;
const SEED_PARALLEL = 16;
const TARGET_DRAWN_MS = 1500;
const TARGET_SCROLL_BLOCK_MS = 100;
const WAIT_MS = 60_000;
const SCROLL_STEP_PX = 600;

/** Runs the jobs with at most `limit` of them at a time. */
async function inParallel<T>(items: readonly T[], limit: number, job: (item: T) => Promise<unknown>): Promise<void> {
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const item = items[next] as T;
      next += 1;
      await job(item);
    }
  };
  await Promise.all(Array.from({ length: limit }, worker));
}

async function seedLargeWorkspace(workspace: SeededWorkspace): Promise<void> {
  const collectionIds: string[] = [];
  // Collections one after another, so their positions follow their numbers.
  for (let index = 1; index <= COLLECTIONS; index += 1) {
    collectionIds.push(await createCollection(workspace, { name: `Colección ${index}` }));
  }
  const requests = collectionIds.flatMap((collectionId, collectionIndex) =>
    Array.from({ length: REQUESTS_PER_COLLECTION }, (_, requestIndex) => ({ collectionId, collectionIndex, requestIndex })),
  );
  // The requests of one collection go in order (their positions), the collections side by side.
  const byCollection = collectionIds.map((collectionId) => requests.filter((entry) => entry.collectionId === collectionId));
  await inParallel(byCollection, SEED_PARALLEL, async (list) => {
    for (const { collectionId, collectionIndex, requestIndex } of list) {
      await createRequest(workspace, collectionId, {
        name: `Request ${collectionIndex + 1}-${requestIndex + 1}`,
        method: ["GET", "POST", "PUT", "PATCH", "DELETE"][requestIndex % 5],
        url: `https://api.test/${collectionIndex}/${requestIndex}`,
      });
    }
  });
}

/** A fresh page that opens the workspace used last straight away, recording every long main-thread task. */
async function pageReturningTo(browser: Browser, workspace: SeededWorkspace): Promise<Page> {
  const context = await browser.newContext({ baseURL: process.env.E2E_SITE_URL, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const envelope = {
    state: { token: workspace.session.token, user: workspace.session.user, rememberMe: true, lastActiveWorkspaceId: workspace.workspaceId },
    version: 0,
  };
  await page.addInitScript((text) => {
    window.localStorage.setItem("quarnhub-auth", text);
    const tasks: { start: number; duration: number }[] = [];
    (window as unknown as { __longTasks: typeof tasks }).__longTasks = tasks;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) tasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: "longtask", buffered: true });
  }, JSON.stringify(envelope));
  return page;
}

/**
 * Milliseconds from the start of the navigation until an element matching the selector (and holding
 * the text, when given) is in the page and a frame has been drawn. With `atTreeEnd` the tree is kept
 * scrolled to its end meanwhile, as a user would look for its last row: the tree draws only the
 * rows near its view.
 */
function timeUntilDrawn(page: Page, selector: string, options: { text?: string; atTreeEnd?: boolean } = {}): Promise<number> {
  return page.evaluate(
    async ({ selector, text, atTreeEnd, waitMs }) => {
      const deadline = performance.now() + waitMs;
      const present = () => [...document.querySelectorAll(selector)].some((element) => text === undefined || element.textContent === text);
      await new Promise<void>((resolve, reject) => {
        const check = () => {
          if (atTreeEnd) {
            const tree = document.querySelector('nav[aria-label="Navegación del workspace"]');
            if (tree) tree.scrollTop = tree.scrollHeight;
          }
          if (present()) resolve();
          else if (performance.now() > deadline) reject(new Error(`${selector} not drawn within ${waitMs} ms`));
          else requestAnimationFrame(check);
        };
        check();
      });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return performance.now();
    },
    { selector, text: options.text, atTreeEnd: options.atTreeEnd ?? false, waitMs: WAIT_MS },
  );
}

const longestTaskUntil = (page: Page, until: number) =>
  page.evaluate((until) => {
    const tasks = (window as unknown as { __longTasks: { start: number; duration: number }[] }).__longTasks;
    return Math.max(0, ...tasks.filter((task) => task.start < until).map((task) => task.duration));
  }, until);

/** Scrolls the tree from top to bottom with the mouse wheel, a screenful at a time, and gives the longest main-thread task meanwhile. */
async function longestTaskWhileScrolling(page: Page): Promise<number> {
  const tree = page.getByRole("navigation", { name: "Navegación del workspace" });
  await tree.evaluate((element) => {
    element.scrollTop = 0;
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  await tree.hover();
  const started = await page.evaluate(() => performance.now());
  const atBottom = () => tree.evaluate((element) => element.scrollTop + element.clientHeight >= element.scrollHeight - 1);
  const deadline = Date.now() + WAIT_MS;
  while (!(await atBottom())) {
    if (Date.now() > deadline) throw new Error(`the tree did not reach its end within ${WAIT_MS} ms`);
    for (let step = 0; step < 10; step += 1) await page.mouse.wheel(0, SCROLL_STEP_PX);
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate((started) => {
    const tasks = (window as unknown as { __longTasks: { start: number; duration: number }[] }).__longTasks;
    return Math.max(0, ...tasks.filter((task) => task.start >= started).map((task) => task.duration));
  }, started);
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

const shown = (value: number) => value.toFixed(0).padStart(5);
const summary = (values: number[]) =>
  `min ${shown(Math.min(...values))} | median ${shown(median(values))} | max ${shown(Math.max(...values))} ms`;

test("sidebar with 100 collections of 20 requests: time to the last row, longest blocks while loading and scrolling", async ({ browser }) => {
  const large = await signUpWithWorkspace(apiBaseUrl());
  const empty = await signUpWithWorkspace(apiBaseUrl());
  const seedStarted = Date.now();
  await seedLargeWorkspace(large);
  const seedSeconds = (Date.now() - seedStarted) / 1000;

  const lastRow = `[aria-label="Request ${COLLECTIONS}-${REQUESTS_PER_COLLECTION}"]`;
  const drawn: number[] = [];
  const loadBlocks: number[] = [];
  const scrollBlocks: number[] = [];
  const baseline: number[] = [];
  const baselineBlocks: number[] = [];

  for (let run = 0; run < RUNS; run += 1) {
    // The baseline first: the same route for a workspace without collections.
    const emptyPage = await pageReturningTo(browser, empty);
    await emptyPage.goto("/workspace");
    const emptyAt = await timeUntilDrawn(emptyPage, 'nav[aria-label="Navegación del workspace"] p', { text: "Sin colecciones" });
    baseline.push(emptyAt);
    baselineBlocks.push(await longestTaskUntil(emptyPage, emptyAt));
    await emptyPage.context().close();

    const page = await pageReturningTo(browser, large);
    await page.goto("/workspace");
    const at = await timeUntilDrawn(page, lastRow, { atTreeEnd: true });
    drawn.push(at);
    loadBlocks.push(await longestTaskUntil(page, at));
    scrollBlocks.push(await longestTaskWhileScrolling(page));
    await page.context().close();
  }

  console.log(
    [
      "",
      `Sidebar, private workspace with ${COLLECTIONS} collections × ${REQUESTS_PER_COLLECTION} requests, all expanded (Chromium, ${RUNS} runs; seeded in ${seedSeconds.toFixed(1)} s):`,
      `  opening /workspace → last request row drawn (tree kept at its end)  ${summary(drawn)}`,
      `  longest main-thread block meanwhile                                ${summary(loadBlocks)}`,
      `  longest block scrolling the tree from top to end                   ${summary(scrollBlocks)}`,
      `  baseline, empty workspace → its note drawn                         ${summary(baseline)}`,
      `  baseline, longest main-thread block meanwhile                      ${summary(baselineBlocks)}`,
      `Targets: all rows within ${TARGET_DRAWN_MS} ms (median ${shown(median(drawn)).trim()} ms: ${median(drawn) <= TARGET_DRAWN_MS ? "met" : "missed"}); ` +
        `no block over ${TARGET_SCROLL_BLOCK_MS} ms while scrolling (worst ${Math.max(...scrollBlocks).toFixed(0)} ms: ${Math.max(...scrollBlocks) <= TARGET_SCROLL_BLOCK_MS ? "met" : "missed"})`,
    ].join("\n"),
  );
});
