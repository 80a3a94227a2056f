import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { sessionText } from "../browser/harness/session";
import { createCollection, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { poll } from "../journeys/driver";
import { clickAt, pointerReachesWindows, pressKeysIn, typeText } from "./desktop-input";
import { buttonNamed, clickInPage as clickInProgram, sidebar, urlField } from "./probed-page";
import { descendantsNamed } from "./program-processes";
import { ProbedProgram, type ShownWidgets } from "./probed-program";
import { storedDraftsText } from "../browser/harness/stored-drafts";

// The engine's WebDriver session ends with the page process ("session deleted because of page crash
// or hang"), so this journey runs the program without automation and watches it through the test
// build's window probe. Desktop only: a browser tab's crash is the browser's business.

const screenshots = resolve(new URL(".", import.meta.url).pathname, "../../.test-results/desktop-screenshots");

const RESTARTED = "La ventana se ha reiniciado tras un fallo";
const WORK_KEPT = "Se conserva lo que ya estaba guardado en este equipo; los cambios de los últimos instantes pueden haberse perdido.";
const FAILURE_TITLE = "La ventana ha dejado de funcionar";
const LOAD_AGAIN = "Volver a cargar";
const DRAFT_URL = "http://127.0.0.1:9/borrador-tras-el-fallo";
const COLLECTION = "Recuperación";
/** The window within which a second death counts as a crash loop, and a little more. */
const CRASH_LOOP_WINDOW_MS = 15_000;

let program: ProbedProgram;
let workspace: SeededWorkspace;

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  await createCollection(workspace, { name: COLLECTION });
  mkdirSync(screenshots, { recursive: true });
  program = await ProbedProgram.start(inject("desktopBinary"), inject("backendProxy"));
});

afterAll(async () => {
  await program?.stop();
});

const pageProcesses = () => descendantsNamed(program.pid, "WebKitWebProcess");
const networkProcesses = () => descendantsNamed(program.pid, "WebKitNetworkProcess");

/** Kills the window's one page process, as the out-of-memory killer would, and gives its id. */
function killPageProcess(): number {
  const [page, ...others] = pageProcesses();
  expect(page, "the program has a page process").toBeDefined();
  expect(others).toEqual([]);
  process.kill(page!, "SIGKILL");
  return page!;
}

/** Waits for a page process other than `dead`: the one the program started for its page again. */
function waitForNewPageProcess(dead: number): Promise<number> {
  return poll(
    async () => pageProcesses().find((pid) => pid !== dead),
    20_000,
    async () => "no new page process was started",
  );
}

/**
 * A picture of the whole screen. The page draws a moment after its document changes, so a shown page
 * is given two frames first; the failure view needs none, and a script would ask for a page process.
 */
async function screenshot(name: string, { page }: { page: boolean }): Promise<void> {
  if (page) await program.evaluate("await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return true;");
  await new Promise((resolve) => setTimeout(resolve, 500));
  await program.screenshot(join(screenshots, name));
}

const clickInPage = (selectorScript: string) => clickInProgram(program, selectorScript);

const pageIsUp = "location.origin === 'app://localhost' && document.readyState === 'complete'";
const pageReady = `return ${pageIsUp};`;
const noticeShown = `return document.body.innerText.includes(${JSON.stringify(RESTARTED)}) && document.body.innerText.includes(${JSON.stringify(WORK_KEPT)});`;

function failureViewShown(shown: ShownWidgets): boolean {
  return !shown.page && shown.labels.includes(FAILURE_TITLE) && shown.buttons.some((button) => button.label === LOAD_AGAIN);
}

describe("the window after its page process dies", () => {
  test("comes back at the same route with the session and the draft, and says so; a crash loop shows the failure view, whose button brings the page back", async () => {
    // A session without "Recordarme": it lives in session storage, the draft in local storage.
    await program.waitFor(pageReady);
    const text = sessionText(workspace.session, { remember: false, workspaceId: workspace.workspaceId });
    await program.evaluate(
      `sessionStorage.setItem("quarnhub-auth", ${JSON.stringify(text)});
       setTimeout(() => { location.href = "app://localhost/workspace"; }, 0);
       return true;`,
    );
    await clickInPage(buttonNamed(COLLECTION, sidebar));
    await clickInPage(buttonNamed("➕ Crear nuevo Request"));
    // Typed as a user types, into the field once it has the keyboard.
    await program.waitFor(`const field = ${urlField}; if (!field) return false; field.focus(); return document.activeElement === field;`);
    await typeText(DRAFT_URL);
    expect(await program.waitFor<string>(`const field = ${urlField}; return field.value === ${JSON.stringify(DRAFT_URL)} && field.value;`)).toBe(DRAFT_URL);
    await program.waitFor(`return (${storedDraftsText.toString()})().includes(${JSON.stringify(DRAFT_URL)});`);
    const route = await program.evaluate<string>("return location.pathname + location.search;");
    expect(route).toBe("/workspace");
    expect(await program.evaluate("return window.__QUARN_SHELL_RECOVERED__ ?? null;")).toBeNull();

    const [network] = networkProcesses();
    const firstDead = killPageProcess();
    const firstReloadAt = Date.now();
    await waitForNewPageProcess(firstDead);
    await program.waitFor(noticeShown);
    await screenshot("page-crash-restarted.png", { page: true });
    expect(await program.evaluate<string>("return location.pathname + location.search;")).toBe(route);
    // Signed in still, from session storage, with the draft in local storage.
    expect(await program.evaluate<boolean>(`return sessionStorage.getItem("quarnhub-auth") !== null && ${sidebar} !== null;`)).toBe(true);
    await clickInPage(buttonNamed(COLLECTION, sidebar));
    await clickInPage(buttonNamed("GET Sin título", sidebar));
    expect(await program.waitFor<string>(`const field = ${urlField}; return field ? field.value : "";`)).toBe(DRAFT_URL);
    expect(networkProcesses(), "the network process lives on").toEqual([network]);

    // A normal reload afterwards is no restart: its page has no mark and says nothing.
    await program.evaluate("window.__e2eOldDocument = true; setTimeout(() => location.reload(), 0); return true;");
    await program.waitFor(`return !window.__e2eOldDocument && ${pageIsUp};`);
    await program.waitFor(`return ${sidebar} !== null;`);
    expect(await program.evaluate("return window.__QUARN_SHELL_RECOVERED__ ?? null;")).toBeNull();
    expect(await program.evaluate<boolean>(noticeShown)).toBe(false);

    // A death long after the automatic reload is a new failure: the window reloads again.
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, firstReloadAt + CRASH_LOOP_WINDOW_MS + 1_000 - Date.now())));
    const secondDead = killPageProcess();
    const reloaded = await waitForNewPageProcess(secondDead);
    // And a death soon after that reload is a crash loop: no reload, the failure view instead. The
    // reloaded page is up first: this engine ends the whole program when a page process dies
    // before its sandbox launcher has reported its id, a few milliseconds into its start.
    await program.waitFor(pageReady);
    process.kill(reloaded, "SIGKILL");
    const failure = await program.waitForWidgets(failureViewShown);
    await screenshot("page-crash-loop.png", { page: false });
    expect(failure.labels).toContain(
      `La página se ha cerrado por un fallo dos veces seguidas, así que no se ha vuelto a cargar sola. ${WORK_KEPT}`,
    );
    expect(pageProcesses().filter((pid) => pid !== reloaded)).toEqual([]);

    const button = failure.buttons.find((candidate) => candidate.label === LOAD_AGAIN)!;
    // The button has the keyboard focus, which is how it is pressed where there is no pointer.
    if (pointerReachesWindows) await clickAt(button.x + button.width / 2, button.y + button.height / 2);
    else await pressKeysIn("^Quarn Hub$", "Return");
    await program.waitForWidgets((shown) => shown.page && !shown.labels.includes(FAILURE_TITLE));
    await program.waitFor(noticeShown);
    expect(await program.evaluate<string>("return location.pathname + location.search;")).toBe(route);
    await clickInPage(buttonNamed(COLLECTION, sidebar));
    await clickInPage(buttonNamed("GET Sin título", sidebar));
    expect(await program.waitFor<string>(`const field = ${urlField}; return field ? field.value : "";`)).toBe(DRAFT_URL);
  });
});
