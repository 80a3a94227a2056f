import { mkdirSync, writeFileSync } from "node:fs";
import type { Server } from "node:http";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { apiBaseUrl as pagesBackendUrl } from "../../shared/config";
import { sessionText } from "../browser/harness/session";
import { createCollection, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { startBackendProxy } from "./backend-proxy";
import { stopProgram } from "./program";
import { WebDriverSession } from "./webdriver-client";

/** Where the screenshots of the failure states go, for a person to look at. */
const shots = resolve(new URL(".", import.meta.url).pathname, "../../.test-results/desktop-screenshots");

/** What the proxy lets through: everything, everything but the collection lists, or nothing. */
let down: "nothing" | "lists" | "everything" = "nothing";
let proxy: Server;
let session: WebDriverSession;
let workspace: SeededWorkspace;

const sidebarText = "return document.querySelector('nav[aria-label=\"Navegación del workspace\"]')?.innerText ?? '';";

async function snap(name: string): Promise<void> {
  // The screenshot is of the last painted frame: let the page paint what it shows now.
  await session.executeAsync("const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 300)));");
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, `${name}.png`), await session.screenshot());
}

const retryInTree = `const button = [...document.querySelectorAll('nav[aria-label="Navegación del workspace"] button')].find((entry) => entry.textContent.trim() === "Reintentar");
  if (!button) return false;
  button.click();
  return true;`;

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  await createCollection(workspace, { name: "Pagos" });
  proxy = await startBackendProxy(pagesBackendUrl, inject("apiBaseUrl"), (method, path) => {
    if (down === "everything") return true;
    return down === "lists" && method === "GET" && path === "/collections";
  });
  const address = proxy.address();
  const port = typeof address === "object" && address ? address.port : 0;
  session = await WebDriverSession.start(inject("driverUrl"), inject("desktopBinary"), ["--automation"], `127.0.0.1:${port}`);
});

afterAll(async () => {
  await stopProgram(session);
  proxy?.closeAllConnections();
  await new Promise<void>((done) => (proxy ? proxy.close(() => done()) : done()));
});

describe("failure states in the desktop window", () => {
  test("a tree that cannot load says so and offers Reintentar, which recovers once the back end answers", async () => {
    down = "everything";
    await session.waitFor("return document.readyState === 'complete';");
    await session.execute(`localStorage.setItem("quarnhub-auth", arguments[0]); location.href = "app://localhost/workspace";`, [
      sessionText(workspace.session, { remember: true, workspaceId: workspace.workspaceId }),
    ]);
    const failed = await session.waitFor<string>(`const text = document.body.innerText; return text.includes("Reintentar") ? text : null;`);
    expect(failed).toContain("No se pudo cargar el árbol de workspaces");
    expect(failed).not.toContain("Sincronizando árbol de workspaces…");
    await snap("tree-failed");

    down = "lists";
    expect(await session.waitFor<boolean>(retryInTree)).toBe(true);
    const listFailed = await session.waitFor<string>(`const text = (() => { ${sidebarText} })(); return text.includes("No se pudieron cargar las colecciones") ? text : null;`);
    expect(listFailed).toContain("Reintentar");
    expect(listFailed).not.toContain("Sin colecciones");
    await snap("collection-list-failed");

    down = "nothing";
    expect(await session.waitFor<boolean>(retryInTree)).toBe(true);
    await session.waitFor(`const text = (() => { ${sidebarText} })(); return text.includes("Pagos") && !text.includes("Reintentar");`);
    await snap("recovered");
  });
});
