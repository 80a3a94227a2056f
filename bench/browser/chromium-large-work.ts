/**
 * The large team's roads in a Chromium page that carries the bench's page script: the steps run in
 * the page, the paste, the key and the download come from Playwright's real input.
 */
import type { Download, Page } from "@playwright/test";
import { rememberedSessionText } from "../../e2e/browser/harness/session";
import type { SeededWorkspace } from "../../e2e/browser/harness/seed";
import type { LargeWorkStep } from "../desktop/page/large-work-road";
import type { TreeFigures } from "../desktop/page/tree-road";
import { withDeadline } from "./deadline";
import { sessionReturningTo } from "./large-workspace";
import { STEP_LIMIT_MS, type LargeWorkEngine } from "./large-work";
import type { DrawnProbe } from "./tree-probe";

const SESSION_KEY = "quarnhub-auth";

/** Opens /workspace as the user returning to the workspace, watched from the navigation's start (the page asks the next document to watch). */
export async function openTreeInChromium(page: Page, siteUrl: string, workspace: SeededWorkspace, probe: DrawnProbe, limitMs: number): Promise<TreeFigures> {
  await withDeadline(
    page.evaluate(
      ({ key, value, probe }) => {
        window.localStorage.setItem(key, value);
        window.__quarnBenchRoad!.askTreeWatch(probe);
      },
      { key: SESSION_KEY, value: sessionReturningTo(workspace), probe },
    ),
    limitMs,
    "asking Chromium's page to watch its tree",
  );
  await withDeadline(page.goto(`${siteUrl}/workspace`), limitMs, "loading /workspace in Chromium");
  return withDeadline(
    page.evaluate((limit) => window.__quarnBenchRoad!.treeDrawn(limit), limitMs),
    limitMs + 5_000,
    "the tree drawn in Chromium",
  );
}

/** The engine over a page whose context grants the clipboard and takes downloads, with the bench's page script added. */
export function chromiumEngine(page: Page, siteUrl: string): LargeWorkEngine {
  let download: Promise<Download> | null = null;
  return {
    name: "Chromium",
    async load(path, session, workspaceId) {
      if (!page.url().startsWith(siteUrl)) await withDeadline(page.goto(`${siteUrl}/`), STEP_LIMIT_MS, "loading the landing page");
      await page.evaluate(({ key, value }) => window.localStorage.setItem(key, value), { key: SESSION_KEY, value: rememberedSessionText(session, workspaceId) });
      await withDeadline(page.goto(`${siteUrl}${path}`), STEP_LIMIT_MS, `loading ${path}`);
    },
    step<Result>(name: LargeWorkStep, ...args: unknown[]) {
      // The download starts with the click, so it is awaited from before it.
      if (name === "startSave") download = page.waitForEvent("download", { timeout: STEP_LIMIT_MS });
      return withDeadline(
        page.evaluate(({ name, args }) => window.__quarnBenchLargeWork!(name, args), { name, args }),
        STEP_LIMIT_MS + 10_000,
        `the step ${name} in Chromium`,
      ) as Promise<Result>;
    },
    opening: (workspace, probe) => openTreeInChromium(page, siteUrl, workspace, probe, STEP_LIMIT_MS),
    async paste(text) {
      await withDeadline(page.evaluate((value) => navigator.clipboard.writeText(value), text), STEP_LIMIT_MS, "writing the clipboard");
      await page.keyboard.press("ControlOrMeta+A");
      await page.keyboard.press("ControlOrMeta+V");
    },
    key: (text) => page.keyboard.type(text),
    async save(path) {
      if (!download) throw new Error("bench: no download was awaited");
      const started = await download;
      download = null;
      await withDeadline(started.saveAs(path), STEP_LIMIT_MS, "the download written");
      return null;
    },
    memoryMb: () => null,
  };
}
