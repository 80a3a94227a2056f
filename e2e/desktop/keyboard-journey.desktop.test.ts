import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { SIGN_UP_PASSWORD } from "../browser/harness/session";
import { signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { startRecordingEcho, type RunningEcho } from "../journeys/suite";
import { focusReaches, pressKeys, shownWindows, tabTo, typeText, windowsOpenedSince } from "./keyboard";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

// The main road without a mouse, in the desktop window: every step is a real key press through
// the display, and the focus is checked after each.
let session: WebDriverSession;
let workspace: SeededWorkspace;
let echo: RunningEcho;
let windowsAtStart: Set<string>;

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  echo = await startRecordingEcho();
  session = await startProgram();
  await session.waitFor("return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0;");
  windowsAtStart = await shownWindows();
}, 120_000);

afterAll(async () => {
  await stopProgram(session);
  await echo?.stop();
});

const TREE = 'nav[aria-label="Navegación del workspace"]';
const ROWS = `${TREE} [aria-label="Requests"]`;
/** A request row's own button, which names it; the row's other buttons move or delete it. */
const ROW_BUTTONS = `${ROWS} li > button:first-of-type`;

/** The names of the request rows in the sidebar, in order. */
function requestRows(): Promise<string[]> {
  return session.execute(`return [...document.querySelectorAll('${ROW_BUTTONS}')].map((row) => row.getAttribute("aria-label"));`);
}

function waitForText(selector: string, text: string, timeoutMs?: number): Promise<string> {
  return session.waitFor<string>(
    `const element = document.querySelector(${JSON.stringify(selector)});
     return element && element.textContent.includes(${JSON.stringify(text)}) ? element.textContent : "";`,
    timeoutMs,
  );
}

/** Opens the focused row's menu from the keyboard and runs the entry reached with these keys. */
async function runFromRowMenu(row: string, keys: string[], entry: string): Promise<void> {
  await focusReaches(session, "button", row);
  await pressKeys("shift+F10");
  await focusReaches(session, "menuitem", "Duplicar");
  for (const key of keys) await pressKeys(key);
  await focusReaches(session, "menuitem", entry);
  await pressKeys("Return");
}

test(
  "sign in, build a request, send it, read and switch its answer, then rename, move, duplicate and delete it, all by keyboard",
  async () => {
    // Sign in from the landing page.
    await tabTo(session, "a", "Iniciar Sesión");
    await pressKeys("Return");
    await tabTo(session, "input", "Email");
    await typeText(session, workspace.session.user.email);
    await pressKeys("Tab");
    await focusReaches(session, "input", "Contraseña");
    await typeText(session, SIGN_UP_PASSWORD);
    await pressKeys("Return");
    await session.waitFor("return location.pathname === '/workspace';");

    // Open the workspace from the start screen.
    await tabTo(session, "button", `Abrir ${workspace.workspaceLabel}`);
    await pressKeys("Return");
    await waitForText(TREE, "Sin colecciones");

    // Two collections, so that the request has somewhere to move to.
    for (const collection of ["Destino", "Teclado"]) {
      await tabTo(session, "button", "Nueva colección");
      await pressKeys("Return");
      await focusReaches(session, "input", "Nombre de la nueva colección");
      await typeText(session, collection);
      await pressKeys("Return");
      await waitForText(`${TREE} [aria-label="Colecciones"]`, collection);
      await focusReaches(session, "button", collection);
    }

    // A request in the first collection, its URL typed, then sent.
    await tabTo(session, "button", "Crear nuevo request en esta colección");
    await pressKeys("Return");
    await session.waitFor(`return document.querySelector('${TREE} [aria-label="Requests"] button[aria-label]') !== null;`);
    await tabTo(session, "input", "URL");
    await typeText(session, `${echo.url}/teclado`);
    await tabTo(session, "button", "Enviar");
    await pressKeys("Return");
    await waitForText('[aria-label="Respuesta"]', "Status 200");
    await focusReaches(session, "button", "Enviar");
    expect((await echo.received("/teclado")).method).toBe("GET");

    // The answer's views, by the arrow keys on its tabs.
    await tabTo(session, "tab", "Body");
    await pressKeys("Right");
    await focusReaches(session, "tab", "Headers");
    await session.waitFor(`return document.querySelector('[aria-label="Respuesta"] [role="tab"][aria-selected="true"]')?.textContent.trim() === "Headers";`);

    // Rename in the title: Escape there keeps the name, Enter takes the new one.
    // The row names the method before the request's name.
    const created = ((await requestRows())[0] ?? "").replace(/^\S+ /, "");
    await tabTo(session, "button", new RegExp(`${created}$`), { backwards: true, most: 80 });
    await pressKeys("Return");
    await typeText(session, "x");
    await pressKeys("Escape");
    await focusReaches(session, "button", new RegExp(`${created}$`));
    await pressKeys("Return");
    await pressKeys("ctrl+a");
    await typeText(session, "Eco teclado");
    await pressKeys("Return");
    await focusReaches(session, "button", /Eco teclado$/);

    // A new request is a draft until it is saved, and a draft has no menu: saved with Control+S.
    await pressKeys("ctrl+s");
    await session.waitFor(`return document.querySelector('[aria-label="Guardar Request"]') !== null;`);
    await tabTo(session, "button", "Guardar", { inside: '[aria-label="Guardar Request"]' });
    await pressKeys("Return");
    await session.waitFor(
      `return [...document.querySelectorAll('${ROWS} li')].some((row) => row.querySelector('button[aria-label="GET Eco teclado"]') && !row.querySelector('button[aria-label="Cerrar borrador"]'));`,
    );

    // Move it to the other collection through its menu's submenu, which names the other collections.
    const branchHolding = `const branch = [...document.querySelectorAll('${TREE} [aria-label="Colecciones"] > li')].find((branch) => branch.querySelector('button[aria-label="GET Eco teclado"]')); const names = branch ? [...branch.querySelectorAll("button")].map((button) => button.textContent.trim()) : []; return ["Destino", "Teclado"].find((name) => names.includes(name)) ?? "";`;
    const from = await session.waitFor<string>(`return (() => { ${branchHolding} })();`);
    const to = from === "Destino" ? "Teclado" : "Destino";
    await tabTo(session, "button", "GET Eco teclado", { most: 80, inside: ROWS });
    await runFromRowMenu("GET Eco teclado", ["Down"], "Mover a…");
    await focusReaches(session, "menuitem", to);
    await pressKeys("Return");
    await session.waitFor(`return (() => { ${branchHolding} })() === ${JSON.stringify(to)};`);
    await focusReaches(session, "button", "GET Eco teclado");

    // Duplicate it, then delete the copy: the focus goes to the row that follows.
    await runFromRowMenu("GET Eco teclado", [], "Duplicar");
    await session.waitFor(`return document.querySelectorAll('${ROW_BUTTONS}').length === 2;`);
    const copy = (await requestRows())[1] ?? "";
    await tabTo(session, "button", copy, { inside: ROWS });
    await runFromRowMenu(copy, ["End"], "Eliminar");
    await session.waitForAlert();
    // Under automation the engine hands the page's confirmation to the WebDriver session, not to a window of its own.
    await session.acceptAlert();
    await session.waitFor(`return document.querySelectorAll('${ROW_BUTTONS}').length === 1;`);
    expect(await requestRows()).toEqual(["GET Eco teclado"]);
    await focusReaches(session, "button", "GET Eco teclado");

    // The collection's settings panel and the deletion confirmation over it, each closed with Escape.
    await tabTo(session, "button", "Ajustes de colección", { most: 80 });
    await pressKeys("Return");
    await session.waitFor(`return document.querySelector('[role="dialog"]') !== null;`);
    await tabTo(session, "button", "Eliminar colección");
    await pressKeys("Return");
    await session.waitFor(`return [...document.querySelectorAll('[role="dialog"], [role="alertdialog"]')].some((dialog) => dialog.textContent.includes("¿Estás seguro?"));`);
    await pressKeys("Escape");
    await focusReaches(session, "button", "Eliminar colección");
    await pressKeys("Escape");
    await focusReaches(session, "button", "Ajustes de colección");

    // No popover of the engine opened on the way.
    expect(await windowsOpenedSince(windowsAtStart)).toEqual([]);
  },
  240_000,
);
