import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "../../e2e/browser/fixtures";
import { signUpThroughApi, storeSession } from "../../e2e/browser/harness/session";
import { startLargeJsonServer } from "./large-json-server";

const SIZES_MB = [1, 10, 50] as const;
const SWITCHES = ["raw", "hex", "base64", "pretty", "raw", "hex", "base64", "pretty"] as const;
const TARGET_DRAW_MS_AT_10MB = 1000;
const TARGET_BLOCK_MS = 200;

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
  page.evaluate(() => {
    const tasks = (window as unknown as { __longTasks: number[] }).__longTasks;
    return tasks.splice(0, tasks.length);
  });

/** Clicks inside the page and waits until the element is in the document and a frame has been drawn. */
function clickUntilDrawn(page: Page, buttonName: string, drawnSelector: string) {
  return page.evaluate(
    async ({ buttonName, drawnSelector }) => {
      const button = [...document.querySelectorAll("button")].find((element) => element.textContent?.trim() === buttonName);
      if (!button) throw new Error(`no button ${buttonName}`);
      const started = performance.now();
      button.click();
      await new Promise<void>((resolve) => {
        const check = () => (document.querySelector(drawnSelector) ? resolve() : requestAnimationFrame(check));
        check();
      });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return performance.now() - started;
    },
    { buttonName, drawnSelector },
  );
}

async function openRequests(page: Page, baseUrl: string) {
  const session = await signUpThroughApi(apiBaseUrl());
  const call = async (workspaceId: string | null, path: string, body?: unknown) => {
    const response = await fetch(`${apiBaseUrl()}${path}`, {
      method: body === undefined ? "GET" : "POST",
      headers: { Authorization: `Bearer ${session.token}`, "Content-Type": "application/json", ...(workspaceId ? { "X-Workspace-Id": workspaceId } : {}) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${path} answered ${response.status}`);
    return (await response.json()) as Record<string, never>;
  };
  const { privateWorkspace } = (await call(null, "/workspaces/tree")) as { privateWorkspace: { id: string; label: string } };
  const { collection } = (await call(privateWorkspace.id, "/collections", { name: "Banco", variables: { big: baseUrl } })) as {
    collection: { id: string };
  };
  for (const size of SIZES_MB) {
    await call(privateWorkspace.id, `/collections/${collection.id}/requests`, {
      name: `JSON ${size} MB`,
      method: "GET",
      url: `{{big}}/json/${size}`,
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

const viewSelector: Record<(typeof SWITCHES)[number], string> = {
  pretty: '[aria-label="Árbol JSON"]',
  raw: 'section[aria-label="Respuesta"] [role="tabpanel"] pre',
  hex: '[aria-label="Volcado hexadecimal"]',
  base64: '[aria-label="Base64"]',
};

test("large JSON answers: time to the pretty view, longest block while switching views, memory", async ({ page }) => {
  const { server, url } = await startLargeJsonServer(SIZES_MB);
  try {
    await watchLongTasks(page);
    await openRequests(page, url);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const rows: string[] = [];
    let drawAt10 = Number.NaN;
    let worstBlock = 0;

    for (const size of SIZES_MB) {
      await page.getByRole("list", { name: "Requests" }).getByRole("button", { name: `JSON ${size} MB` }).click();
      const viewSelect = page.getByLabel("Vista");
      if (await viewSelect.isVisible().catch(() => false)) await viewSelect.selectOption("pretty");
      await expect(page.getByRole("button", { name: "Enviar" })).toBeEnabled();
      await takeLongTasks(page);

      const drawMs = await clickUntilDrawn(page, "Enviar", viewSelector.pretty);
      const sendBlocks = await takeLongTasks(page);
      if (size === 10) drawAt10 = drawMs;

      let switchBlock = 0;
      let slowestSwitch = 0;
      for (const view of SWITCHES) {
        const switched = await page.evaluate(
          async ({ view, selector }) => {
            const select = document.getElementById("response-body-view") as HTMLSelectElement;
            const started = performance.now();
            select.value = view;
            select.dispatchEvent(new Event("change", { bubbles: true }));
            await new Promise<void>((resolve) => {
              const check = () => (document.querySelector(selector) ? resolve() : requestAnimationFrame(check));
              check();
            });
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            return performance.now() - started;
          },
          { view, selector: viewSelector[view] },
        );
        slowestSwitch = Math.max(slowestSwitch, switched);
        switchBlock = Math.max(switchBlock, ...(await takeLongTasks(page)), 0);
      }
      worstBlock = Math.max(worstBlock, switchBlock);

      const { metrics } = await cdp.send("Performance.getMetrics");
      const heapMb = (metrics.find((metric) => metric.name === "JSHeapUsedSize")?.value ?? 0) / 1024 / 1024;
      rows.push(
        [
          `${String(size).padStart(3)} MB`,
          `send→pretty drawn ${drawMs.toFixed(0).padStart(6)} ms`,
          `longest block during send ${Math.max(0, ...sendBlocks).toFixed(0).padStart(5)} ms`,
          `view switch until drawn ${slowestSwitch.toFixed(0).padStart(5)} ms`,
          `longest block switching ${switchBlock.toFixed(0).padStart(5)} ms`,
          `JS heap ${heapMb.toFixed(0).padStart(5)} MB`,
        ].join(" | "),
      );
    }

    console.log(["", "Large JSON answers (Chromium, loopback server):", ...rows].join("\n"));
    console.log(
      `Targets: 10 MB drawn within ${TARGET_DRAW_MS_AT_10MB} ms (${drawAt10.toFixed(0)} ms: ${drawAt10 <= TARGET_DRAW_MS_AT_10MB ? "met" : "missed"}); ` +
        `no block over ${TARGET_BLOCK_MS} ms while switching views (${worstBlock.toFixed(0)} ms: ${worstBlock <= TARGET_BLOCK_MS ? "met" : "missed"})`,
    );
  } finally {
    server.close();
  }
});
