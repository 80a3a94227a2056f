import type { CDPSession, Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "../../e2e/browser/fixtures";
import { requestRowName } from "../../e2e/browser/harness/seed";
import { signUpThroughApi, storeSession } from "../../e2e/browser/harness/session";
import { NOT_JUDGED, quickMode, sized } from "../quick-mode";
import { withDeadline } from "./deadline";
import { median, runCount, spread, verdict } from "./figures";
import { startLargeJsonServer } from "./large-json-server";

const SIZES_MB: readonly number[] = sized([1, 10, 50], [1]);
/** The size the targets are judged on. */
const LARGEST_MB = SIZES_MB.at(-1)!;
/** One string of this size on a single line, `["sss…"]`: the tree must not draw it whole. */
const STRING_MB = sized(20, 1);
const STRING_REQUEST = `Cadena ${STRING_MB} MB`;
/** The longest main-thread block while the string's answer is read and drawn, on the median run. */
const TARGET_STRING_BLOCK_MS = 100;
const RUNS = runCount(3);
const SWITCHES = ["raw", "hex", "base64", "pretty"] as const;
const TARGET_BLOCK_MS = 200;
/** The longest frame gap allowed while switching views and while scrolling the raw view, 50 MB. */
const TARGET_GAP_MS = 100;
/** Scroll positions from the top to the end of the raw view, one a frame, as a drag of its bar. */
const SCROLL_STEPS = 30;
/** The longest any single wait may take before the run ends with an error. */
const WAIT_LIMIT_MS = 60_000;

type View = (typeof SWITCHES)[number];

const drawnSelector: Record<View, string> = {
  // The tree counts as drawn once its first entry is.
  pretty: '[aria-label="Árbol JSON"] ul li',
  raw: '[aria-label="Texto del cuerpo"] pre span',
  hex: '[aria-label="Volcado hexadecimal"] pre span',
  base64: '[aria-label="Base64"] pre span',
};

/** Records every main-thread task longer than 50 ms, from before the page's own scripts. */
function watchLongTasks(page: Page) {
  return page.addInitScript(() => {
    const tasks: number[] = [];
    (window as unknown as { __longTasks: number[] }).__longTasks = tasks;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) tasks.push(entry.duration);
    }).observe({ type: "longtask", buffered: true });
  });
}

const takeLongTasks = (page: Page) =>
  withDeadline(
    page.evaluate(() => {
      const tasks = (window as unknown as { __longTasks: number[] }).__longTasks;
      return tasks.splice(0, tasks.length);
    }),
    WAIT_LIMIT_MS,
    "reading the long tasks",
  );

interface Drawn {
  elapsedMs: number;
  /** The longest time between two animation frames while waiting: the page could not answer meanwhile. */
  longestFrameGapMs: number;
}

/**
 * Starts an action inside the page (a click on a button, or a choice in the "Vista" selector) and
 * waits until the selector matches and two more frames have been drawn; fails past the wait limit.
 */
function actUntilDrawn(page: Page, action: { click: string } | { view: View }, selector: string): Promise<Drawn> {
  const measured = page.evaluate(
    async ({ action, selector, limitMs }) => {
      let longestGap = 0;
      let lastFrame = performance.now();
      let watching = true;
      const frame = () => {
        const now = performance.now();
        longestGap = Math.max(longestGap, now - lastFrame);
        lastFrame = now;
        if (watching) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      if (document.querySelector(selector)) throw new Error(`${selector} is drawn already`);
      const started = performance.now();
      if ("click" in action) {
        const button = [...document.querySelectorAll("button")].find((element) => element.textContent?.trim() === action.click);
        if (!button) throw new Error(`no button ${action.click}`);
        button.click();
      } else {
        const select = document.getElementById("response-body-view") as HTMLSelectElement | null;
        if (!select) throw new Error("no view selector");
        select.value = action.view;
        select.dispatchEvent(new Event("change", { bubbles: true }));
      }
      await new Promise<void>((resolve, reject) => {
        const check = () => {
          if (document.querySelector(selector)) resolve();
          else if (performance.now() - started > limitMs) reject(new Error(`${selector} not drawn within ${limitMs} ms`));
          else requestAnimationFrame(check);
        };
        check();
      });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      watching = false;
      return { elapsedMs: performance.now() - started, longestFrameGapMs: longestGap };
    },
    { action, selector, limitMs: WAIT_LIMIT_MS },
  );
  return withDeadline(measured, WAIT_LIMIT_MS + 5_000, `drawing ${selector}`);
}

/**
 * Drags the raw view from its top to its end, one scroll position a frame, and waits until the
 * body's last characters are drawn and two more frames have been; fails past the wait limit.
 */
function scrollRawToEnd(page: Page, lastCharacters: string): Promise<Drawn> {
  const measured = page.evaluate(
    async ({ lastCharacters, steps, limitMs }) => {
      const region = document.querySelector<HTMLElement>('[aria-label="Texto del cuerpo"]');
      if (!region) throw new Error("no raw view");
      let longestGap = 0;
      let lastFrame = performance.now();
      const started = lastFrame;
      const nextFrame = () =>
        new Promise<void>((resolve) =>
          requestAnimationFrame(() => {
            const now = performance.now();
            longestGap = Math.max(longestGap, now - lastFrame);
            lastFrame = now;
            resolve();
          }),
        );
      for (let step = 1; step <= steps; step += 1) {
        region.scrollTop = ((region.scrollHeight - region.clientHeight) * step) / steps;
        await nextFrame();
      }
      const endShown = () => (region.querySelector("pre")?.textContent ?? "").trimEnd().endsWith(lastCharacters);
      while (!endShown()) {
        if (performance.now() - started > limitMs) throw new Error(`the raw view's end not drawn within ${limitMs} ms`);
        await nextFrame();
      }
      await nextFrame();
      await nextFrame();
      return { elapsedMs: performance.now() - started, longestFrameGapMs: longestGap };
    },
    { lastCharacters, steps: SCROLL_STEPS, limitMs: WAIT_LIMIT_MS },
  );
  return withDeadline(measured, WAIT_LIMIT_MS + 5_000, "scrolling the raw view to its end");
}

async function callBackend(token: string, workspaceId: string | null, path: string, body?: unknown) {
  const response = await fetch(`${apiBaseUrl()}${path}`, {
    method: body === undefined ? "GET" : "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json", ...(workspaceId ? { "X-Workspace-Id": workspaceId } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(WAIT_LIMIT_MS),
  });
  if (!response.ok) throw new Error(`${path} answered ${response.status}`);
  return (await response.json()) as Record<string, never>;
}

async function openRequests(page: Page, baseUrl: string) {
  const session = await withDeadline(signUpThroughApi(apiBaseUrl()), WAIT_LIMIT_MS, "signing up");
  const { privateWorkspace } = (await callBackend(session.token, null, "/workspaces/tree")) as { privateWorkspace: { id: string; label: string } };
  const { collection } = (await callBackend(session.token, privateWorkspace.id, "/collections", { name: "Banco", variables: { big: baseUrl } })) as {
    collection: { id: string };
  };
  const requests = [...SIZES_MB.map((size) => ({ name: `JSON ${size} MB`, url: `{{big}}/json/${size}` })), { name: STRING_REQUEST, url: `{{big}}/string/${STRING_MB}` }];
  for (const { name, url } of requests) {
    await callBackend(session.token, privateWorkspace.id, `/collections/${collection.id}/requests`, {
      name,
      method: "GET",
      url,
      headers: [],
      queryParams: [],
      body: { mode: "none", content: "", meta: {} },
      auth: { type: "none", config: {} },
    });
  }
  await storeSession(page, session);
  await page.goto("/workspace");
  await page.getByRole("button", { name: `Abrir ${privateWorkspace.label}` }).click();
  await page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Banco" }).click();
}

interface RunFigures {
  drawMs: number;
  sendBlockMs: number;
  sendGapMs: number;
  slowestSwitchMs: number;
  switchBlockMs: number;
  switchGapMs: number;
  scrollMs: number;
  scrollGapMs: number;
  heapMb: number;
}

interface SendFigures {
  drawn: Drawn;
  /** The longest main-thread task meanwhile, 0 when none was over 50 ms. */
  blockMs: number;
}

/** Opens the request, clicks "Enviar" and waits until the pretty view's first entry is drawn. */
async function sendUntilPretty(page: Page, request: string): Promise<SendFigures> {
  await page.getByRole("list", { name: "Requests" }).getByRole("button", { name: requestRowName(request) }).click();
  // Opening the request clears the last answer; the clock starts only once it is gone. The view is
  // kept across requests, and each run's switches end on "pretty".
  await expect(page.getByText("· sin datos")).toBeVisible();
  await expect(page.getByRole("button", { name: "Enviar" })).toBeEnabled();
  await takeLongTasks(page);
  const drawn = await actUntilDrawn(page, { click: "Enviar" }, drawnSelector.pretty);
  return { drawn, blockMs: Math.max(0, ...(await takeLongTasks(page))) };
}

async function measureRun(page: Page, cdp: CDPSession, size: number, lastCharacters: string): Promise<RunFigures> {
  const { drawn: sent, blockMs: sendBlockMs } = await sendUntilPretty(page, `JSON ${size} MB`);

  let slowestSwitchMs = 0;
  let switchBlockMs = 0;
  let switchGapMs = 0;
  for (const view of SWITCHES) {
    const switched = await actUntilDrawn(page, { view }, drawnSelector[view]);
    slowestSwitchMs = Math.max(slowestSwitchMs, switched.elapsedMs);
    switchGapMs = Math.max(switchGapMs, switched.longestFrameGapMs);
    switchBlockMs = Math.max(switchBlockMs, ...(await takeLongTasks(page)), 0);
  }

  await actUntilDrawn(page, { view: "raw" }, drawnSelector.raw);
  const scrolled = await scrollRawToEnd(page, lastCharacters);
  await actUntilDrawn(page, { view: "pretty" }, drawnSelector.pretty);

  const { metrics } = await withDeadline(cdp.send("Performance.getMetrics"), WAIT_LIMIT_MS, "reading the heap size");
  return {
    drawMs: sent.elapsedMs,
    sendBlockMs,
    sendGapMs: sent.longestFrameGapMs,
    slowestSwitchMs,
    switchBlockMs,
    switchGapMs,
    scrollMs: scrolled.elapsedMs,
    scrollGapMs: scrolled.longestFrameGapMs,
    heapMb: (metrics.find((metric) => metric.name === "JSHeapUsedSize")?.value ?? 0) / 1024 / 1024,
  };
}

test("large JSON answers: Enviar until the pretty view is drawn, and the longest main-thread block meanwhile", async ({ page }) => {
  const { server, url, bodies } = await withDeadline(startLargeJsonServer(SIZES_MB, [STRING_MB]), WAIT_LIMIT_MS, "starting the JSON server");
  try {
    await watchLongTasks(page);
    await openRequests(page, url);
    const cdp = await page.context().newCDPSession(page);
    await withDeadline(cdp.send("Performance.enable"), WAIT_LIMIT_MS, "enabling the performance domain");

    const runs = new Map<number, RunFigures[]>(SIZES_MB.map((size) => [size, []]));
    const stringRuns: SendFigures[] = [];
    // The sizes take turns, so every size is measured across the same stretch of machine load.
    for (let run = 0; run < RUNS; run += 1) {
      for (const size of SIZES_MB) {
        const lastCharacters = bodies.get(`json/${size}`)!.subarray(-24).toString("utf8");
        runs.get(size)!.push(await measureRun(page, cdp, size, lastCharacters));
      }
      stringRuns.push(await sendUntilPretty(page, STRING_REQUEST));
    }

    const rows = SIZES_MB.map((size) => {
      const figures = runs.get(size)!;
      const of = (pick: (run: RunFigures) => number) => figures.map(pick);
      return [
        `${String(size).padStart(3)} MB`,
        `Enviar → pretty drawn ${spread(of((run) => run.drawMs))}`,
        `longest block ${spread(of((run) => run.sendBlockMs))}`,
        `longest frame gap ${spread(of((run) => run.sendGapMs))}`,
        `slowest view switch ${spread(of((run) => run.slowestSwitchMs))}`,
        `longest block switching ${spread(of((run) => run.switchBlockMs))}`,
        `longest frame gap switching ${spread(of((run) => run.switchGapMs))}`,
        `raw view top → end ${spread(of((run) => run.scrollMs))}`,
        `longest frame gap scrolling ${spread(of((run) => run.scrollGapMs))}`,
        `JS heap ${median(of((run) => run.heapMb)).toFixed(0)} MB`,
      ].join(" | ");
    });
    const atLargest = runs.get(LARGEST_MB)!;
    const worstAtLargest = Math.max(...atLargest.map((run) => Math.max(run.sendBlockMs, run.switchBlockMs)));
    const worstSwitchGap = Math.max(...atLargest.map((run) => run.switchGapMs));
    const worstScrollGap = Math.max(...atLargest.map((run) => run.scrollGapMs));
    const met = (worst: number, target: number) => `${worst.toFixed(0)} ms, worst run: ${quickMode ? NOT_JUDGED : worst <= target ? "met" : "missed"}`;
    console.log(
      [
        "",
        `Large JSON answers (Chromium, loopback server, ${RUNS} runs each, min / median / max; blocks are tasks over 50 ms, 0 when none):`,
        ...rows,
        `Target: no main-thread block over ${TARGET_BLOCK_MS} ms while a ${LARGEST_MB} MB answer is read, drawn and switched (${met(worstAtLargest, TARGET_BLOCK_MS)})`,
        `Target: switching pretty → raw → hex → Base64 → pretty on ${LARGEST_MB} MB, longest frame gap ≤ ${TARGET_GAP_MS} ms (${met(worstSwitchGap, TARGET_GAP_MS)})`,
        `Target: scrolling the ${LARGEST_MB} MB raw view from its top to its end, longest frame gap ≤ ${TARGET_GAP_MS} ms (${met(worstScrollGap, TARGET_GAP_MS)})`,
        `One string of ${STRING_MB} MB, ["sss…"]: Enviar → pretty drawn ${spread(stringRuns.map((run) => run.drawn.elapsedMs))} | longest block ${spread(
          stringRuns.map((run) => run.blockMs),
        )} | longest frame gap ${spread(stringRuns.map((run) => run.drawn.longestFrameGapMs))}`,
        `Target: ${verdict(`the ${STRING_MB} MB string's longest main-thread block`, stringRuns.map((run) => run.blockMs), TARGET_STRING_BLOCK_MS, "median run")}`,
      ].join("\n"),
    );
  } finally {
    server.close();
  }
});
