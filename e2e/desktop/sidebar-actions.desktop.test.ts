import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { callApi } from "../browser/harness/api-client";
import { createCollection, createRequest, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

const DELETE_QUESTION = "¿Eliminar este request? Esta acción no se puede deshacer.";
/** A GET request's row in the tree, named by its method and its name. */
const requestRowButton = (name: string) => `nav[aria-label="Navegación del workspace"] button[aria-label=${JSON.stringify(`GET ${name}`)}]`;

let session: WebDriverSession;
let workspace: SeededWorkspace;
let collectionId = "";

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  collectionId = await createCollection(workspace, { name: "Escritorio" });
  await createRequest(workspace, collectionId, { name: "Borrar", url: "http://127.0.0.1:9/borrar" });
  await createRequest(workspace, collectionId, { name: "Conservar", url: "http://127.0.0.1:9/conservar" });
  session = await startProgram();
});

afterAll(async () => {
  await stopProgram(session);
});

async function storedRequestNames(): Promise<string[]> {
  const answer = (await callApi(workspace.apiBaseUrl, "GET", `/collections/${collectionId}/requests`, {
    token: workspace.session.token,
    workspaceId: workspace.workspaceId,
  })) as { requests: { name: string }[] };
  return answer.requests.map((request) => request.name);
}

/**
 * Sends the row the context-menu event of a right-click at its middle (this WebKitGTK's WebDriver
 * simulates no pointer input) and waits for the page's own menu. Gives the menu's entries, where it
 * opened, and whether the event's default (the web view's own menu) was prevented.
 */
function openRequestMenu(name: string): Promise<{ entries: string[]; atPointer: boolean; defaultPrevented: boolean }> {
  return session.waitFor(
    `const row = document.querySelector(arguments[0]);
     if (!row) return null;
     const box = row.getBoundingClientRect();
     const x = Math.round(box.left + box.width / 2);
     const y = Math.round(box.top + box.height / 2);
     const delivered = row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2, clientX: x, clientY: y }));
     const menu = document.querySelector('[role="menu"]');
     if (!menu) return null;
     const placed = menu.getBoundingClientRect();
     return {
       entries: [...menu.querySelectorAll('[role="menuitem"]')].map((entry) => entry.textContent.trim()),
       atPointer: Math.round(placed.left) === x && Math.round(placed.top) === y,
       defaultPrevented: !delivered,
     };`.replace("arguments[0]", JSON.stringify(requestRowButton(name))),
  );
}

const findEntry = `return [...document.querySelectorAll('[role="menu"] [role="menuitem"]')].find((item) => item.textContent.trim() === arguments[0]) ?? null;`;

/**
 * Activates the entry a moment after the script has returned: the confirmation it opens holds the
 * page's script thread until the test answers it.
 */
async function chooseMenuEntry(label: string): Promise<void> {
  expect(await session.execute<unknown>(findEntry, [label])).not.toBeNull();
  await session.execute(`const entry = (() => { ${findEntry} })(); setTimeout(() => entry.click(), 50);`, [label]);
}

describe("the sidebar in the desktop window", () => {
  test("a right-click opens the page's menu, and a confirmed deletion removes the request", async () => {
    const stored = workspace.session;
    const envelope = {
      state: { token: stored.token, user: stored.user, rememberMe: true, lastActiveWorkspaceId: workspace.workspaceId },
      version: 0,
    };
    await session.waitFor("return document.readyState === 'complete';");
    await session.execute(
      `localStorage.setItem("quarnhub-auth", arguments[0]); location.href = "app://localhost/workspace";`,
      [JSON.stringify(envelope)],
    );

    // The web view shows its own menu only for an event whose default went through.
    expect(await openRequestMenu("Borrar")).toEqual({
      entries: ["Duplicar", "Mover a…", "Eliminar"],
      atPointer: true,
      defaultPrevented: true,
    });

    await chooseMenuEntry("Eliminar");
    expect(await session.waitForAlert()).toBe(DELETE_QUESTION);
    await session.dismissAlert();
    expect(await storedRequestNames()).toEqual(["Borrar", "Conservar"]);

    await openRequestMenu("Borrar");
    await chooseMenuEntry("Eliminar");
    expect(await session.waitForAlert()).toBe(DELETE_QUESTION);
    await session.acceptAlert();
    await session.waitFor(`return document.querySelector(${JSON.stringify(requestRowButton("Borrar"))}) === null;`);
    expect(await session.execute<boolean>(`return document.querySelector(${JSON.stringify(requestRowButton("Conservar"))}) !== null;`)).toBe(true);
    expect(await storedRequestNames()).toEqual(["Conservar"]);
  });
});
