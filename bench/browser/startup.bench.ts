import { createServer, type Server } from "node:http";
import type { Browser } from "@playwright/test";
import { test } from "../../e2e/browser/fixtures";
import { freePort } from "../../e2e/browser/harness/free-port";
import { serveSite } from "../../e2e/browser/harness/static-site";
import { pageFailure, withDeadline } from "./deadline";
import { median, runCount, spread } from "./figures";

const RUNS = runCount(15);
const WAIT_LIMIT_MS = 30_000;
/** A folder with another build of the site (an earlier commit's, say), loaded in turn with this one. */
const OTHER_SITE = process.env.QUARN_BENCH_OTHER_SITE;

/** The baseline: a document with the landing page's heading and nothing else, no script, no style. */
const BARE_PAGE = '<!doctype html><html lang="es"><head><meta charset="UTF-8"><title>Quarn Hub</title></head><body><h1>Quarn Hub</h1></body></html>';

function serveBarePage(): Promise<{ server: Server; url: string }> {
  const server = createServer((_request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(BARE_PAGE);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      resolve({ server, url: `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/` });
    });
  });
}

interface Load {
  /** Navigation start to the first paint with content (text or image). */
  contentfulPaintMs: number;
  /** Scripts, style sheets and fonts fetched before that paint, in bytes as sent. */
  scriptBytes: number;
  styleBytes: number;
  fontBytes: number;
  /** The longest main-thread task before that paint; 0 when none took over 50 ms. */
  longestTaskMs: number;
}

/** Opens the address in a fresh context (empty cache and storage) and reads its first contentful paint. */
async function load(browser: Browser, url: string): Promise<Load> {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      const tasks: { start: number; duration: number }[] = [];
      (window as unknown as { __tasks: typeof tasks }).__tasks = tasks;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) tasks.push({ start: entry.startTime, duration: entry.duration });
      }).observe({ type: "longtask", buffered: true });
    });
    const failure = pageFailure(page);
    const response = await withDeadline(page.goto(url, { waitUntil: "load" }), WAIT_LIMIT_MS, `loading ${url}`, failure);
    if (!response?.ok()) throw new Error(`bench: ${url} answered ${response?.status() ?? "nothing"}`);
    const measured = page.evaluate(async (limitMs) => {
      const paint = await new Promise<number>((resolve, reject) => {
        const found = () => performance.getEntriesByName("first-contentful-paint")[0]?.startTime;
        const started = performance.now();
        const check = () => {
          const at = found();
          if (at !== undefined) resolve(at);
          else if (performance.now() - started > limitMs) reject(new Error(`no contentful paint within ${limitMs} ms`));
          else setTimeout(check, 20);
        };
        check();
      });
      const before = (performance.getEntriesByType("resource") as PerformanceResourceTiming[]).filter((entry) => entry.responseEnd <= paint);
      const bytesOf = (pattern: RegExp) =>
        before.filter((entry) => pattern.test(new URL(entry.name).pathname)).reduce((sum, entry) => sum + entry.encodedBodySize, 0);
      const tasks = (window as unknown as { __tasks: { start: number; duration: number }[] }).__tasks.filter((task) => task.start < paint);
      return {
        contentfulPaintMs: paint,
        scriptBytes: bytesOf(/\.js$/),
        styleBytes: bytesOf(/\.css$/),
        fontBytes: bytesOf(/\.woff2$/),
        longestTaskMs: Math.max(0, ...tasks.map((task) => task.duration)),
      };
    }, WAIT_LIMIT_MS);
    return await withDeadline(measured, WAIT_LIMIT_MS + 5_000, `the first paint of ${url}`, failure);
  } finally {
    await context.close();
  }
}

function describe(name: string, loads: readonly Load[], bare: readonly Load[]): string[] {
  const ratios = loads.map((run, index) => run.contentfulPaintMs / bare[index]!.contentfulPaintMs);
  const kib = (pick: (run: Load) => number) => `${(median(loads.map(pick)) / 1024).toFixed(1)} KiB`;
  return [
    `  ${name}: navigation → first contentful paint ${spread(loads.map((run) => run.contentfulPaintMs))}, ` +
      `per-run ratio to the bare document ${Math.min(...ratios).toFixed(2)} / ${median(ratios).toFixed(2)} / ${Math.max(...ratios).toFixed(2)}`,
    `    longest main-thread task before that paint ${spread(loads.map((run) => run.longestTaskMs))}`,
    `    fetched before that paint: scripts ${kib((run) => run.scriptBytes)}, style sheets ${kib((run) => run.styleBytes)}, fonts ${kib((run) => run.fontBytes)} (as sent)`,
  ];
}

test("start-up: the landing page's first contentful paint against a bare document", async ({ browser, baseURL }) => {
  const { server, url: bareUrl } = await withDeadline(serveBarePage(), WAIT_LIMIT_MS, "starting the bare page's server");
  const other = OTHER_SITE ? await withDeadline(freePort().then((port) => serveSite(OTHER_SITE, port).then((site) => ({ site, port }))), WAIT_LIMIT_MS, "serving the other site") : null;
  try {
    const landing: Load[] = [];
    const otherLanding: Load[] = [];
    const bare: Load[] = [];
    // The pages take turns, so a ratio compares loads made at the same moment.
    for (let run = 0; run < RUNS; run += 1) {
      landing.push(await load(browser, `${baseURL}/`));
      if (other) otherLanding.push(await load(browser, `http://127.0.0.1:${other.port}/`));
      bare.push(await load(browser, bareUrl));
    }
    console.log(
      [
        "",
        `Start-up in Chromium (built site, fresh context each load, ${RUNS} alternated runs, min / median / max):`,
        ...describe("landing page", landing, bare),
        ...(other ? describe(`landing page of ${OTHER_SITE}`, otherLanding, bare) : []),
        `  bare document: navigation → first contentful paint ${spread(bare.map((run) => run.contentfulPaintMs))}`,
        ...(other
          ? [`  this build against the other, per run: ${spread(landing.map((run, index) => (100 * run.contentfulPaintMs) / otherLanding[index]!.contentfulPaintMs), "%")}`]
          : []),
      ].join("\n"),
    );
  } finally {
    server.close();
    other?.site.close();
  }
});
