import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { focusReaches, pressKeys, shownWindows, typeText, windowsOpenedSince } from "./keyboard";
import { startWithCollection, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

const ROW = 'nav[aria-label="Navegación del workspace"] [aria-label="Requests"] button[aria-label="GET Eco"]';

let session: WebDriverSession;

beforeAll(async () => {
  session = await startWithCollection("Escritorio", [{ name: "Eco", url: "http://127.0.0.1:9/eco" }]);
  await session.waitFor(`return document.querySelector(${JSON.stringify(ROW)}) !== null;`);
}, 120_000);

afterAll(async () => {
  await stopProgram(session);
});

const openMenuEntries = `const menu = document.querySelector('[role="menu"]');
  return menu ? [...menu.querySelectorAll('[role="menuitem"]')].map((entry) => entry.textContent.trim()) : null;`;

describe("the keyboard's menu keys in the desktop window", () => {
  test.each(["Menu", "shift+F10"])("%s on a focused row opens the page's menu, never the engine's popover", async (keys) => {
    await session.execute(`document.querySelector(${JSON.stringify(ROW)}).focus();`);
    await focusReaches(session, "button", "GET Eco");
    const before = await shownWindows();

    await pressKeys(keys);
    expect(await session.waitFor<string[]>(openMenuEntries)).toEqual(["Duplicar", "Mover a…", "Eliminar"]);
    await focusReaches(session, "menuitem", "Duplicar");

    // Keys are handled in order: once Escape has closed the page's menu, the menu key has been
    // fully handled, and the popover it opened would be showing.
    await pressKeys("Escape");
    await session.waitFor(`return document.querySelector('[role="menu"]') === null;`);
    expect(await windowsOpenedSince(before)).toEqual([]);
    await focusReaches(session, "button", "GET Eco");
  });

  test("the emoji keys in a text field open no chooser, and the field keeps every key", async () => {
    await session.execute(
      `const field = document.createElement("input");
       field.id = "e2e-keys"; field.setAttribute("aria-label", "Prueba de teclas");
       document.body.prepend(field); field.focus();`,
    );
    await focusReaches(session, "input", "Prueba de teclas");
    const before = await shownWindows();
    await pressKeys("ctrl+period", "ctrl+semicolon", "Menu");
    await typeText(session, "abc");
    await session.waitFor(`return document.getElementById("e2e-keys").value === "abc";`);
    await pressKeys("Escape");
    expect(await windowsOpenedSince(before)).toEqual([]);
    await session.execute(`document.getElementById("e2e-keys").remove();`);
  });
});
