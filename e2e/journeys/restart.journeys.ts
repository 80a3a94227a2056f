import assert from "node:assert/strict";
import { createCollection, createRequest, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { rememberedSessionText, SIGN_UP_PASSWORD } from "../browser/harness/session";
import { startCookieServer } from "./cookie-server";
import type { JourneyDriver, Target } from "./driver";
import type { Journey, JourneyContext } from "./journey";

/** A window that starts with a data folder (a browser profile) of its own, which lasts across its restarts. */
export interface RestartContext extends JourneyContext {
  /** Closes the program as a user does and starts it again on the same data folder; gives the new window's driver. */
  restart(): Promise<JourneyDriver>;
}

const TREE = 'nav[aria-label="Navegación del workspace"]';
const SESSION_KEY = "quarnhub-auth";
const UNSAVED = "📝 Cambios locales pendientes";

const button = (name: string, within?: string): Target => ({ css: "button", name, within });
const urlField: Target = { css: "#rb-url" };

/** Opens the collection in the sidebar of the workspace shown, then the request in it. */
async function openFromSidebar(driver: JourneyDriver, collection: string, request: string): Promise<void> {
  await driver.click({ css: `${TREE} [aria-label="Colecciones"] button`, name: collection });
  await driver.click({ css: `${TREE} [aria-label="Requests"] button`, name: request });
}

/** Signs the window in with a remembered session and opens the workspace's collection and request. */
async function signInAndOpen(driver: JourneyDriver, workspace: SeededWorkspace, collection: string, request: string): Promise<void> {
  await driver.storeAndOpen(SESSION_KEY, rememberedSessionText(workspace.session), "/workspace");
  await driver.click(button(`Abrir ${workspace.workspaceLabel}`));
  await openFromSidebar(driver, collection, request);
}

/** After a restart the workspace comes back on its own (the session remembers it); then the collection and request. */
async function reopen(driver: JourneyDriver, collection: string, request: string): Promise<void> {
  await driver.open("/workspace");
  await openFromSidebar(driver, collection, request);
}

/** Waits until the editor holds this URL and, when `unsaved`, its status line tells of unsaved changes. */
async function editorShows(driver: JourneyDriver, url: string, unsaved = false): Promise<void> {
  await driver.waitFor(
    `const field = document.querySelector("#rb-url");
     const told = [...document.querySelectorAll('[role="status"]')].some((line) => line.textContent.includes(args[1]));
     return field !== null && field.value === args[0] && (told || !args[2]);`,
    [url, UNSAVED, unsaved],
  );
}

/** Waits until the sidebar's entry of this request carries the dot of unsaved changes. */
async function sidebarMarksUnsaved(driver: JourneyDriver, request: string): Promise<void> {
  await driver.waitFor(
    `const entry = [...document.querySelectorAll(args[0] + ' [aria-label="Requests"] li')].find((item) =>
       [...item.querySelectorAll("button")].some((candidate) => candidate.getAttribute("aria-label") === args[1]));
     return Boolean(entry && entry.querySelector('[aria-label="Cambios sin guardar"]'));`,
    [TREE, request],
  );
}

/** Where the window's session lies now: the storage that holds its token. */
function sessionStorageKind(driver: JourneyDriver): Promise<string> {
  return driver.evaluate(
    `const holds = (storage) => (storage.getItem(args[0]) || "").includes(args[1]);
     return [holds(localStorage) && "local", holds(sessionStorage) && "session"].filter(Boolean).join(",");`,
    [SESSION_KEY, '"token":"'],
  );
}

async function pathOnceDrawn(driver: JourneyDriver, path: string, text: string): Promise<void> {
  await driver.waitFor("return location.pathname === args[0] && document.body.innerText.includes(args[1]);", [path, text]);
}

/** Signs in through the login page with "Mantener sesión iniciada" as given, restarts, and looks who is signed in. */
function sessionJourney(remember: boolean): Journey<RestartContext> {
  return {
    name: remember
      ? 'signed in with "Mantener sesión iniciada" ticked, the user is still signed in after the program is closed and started again'
      : 'signed in with "Mantener sesión iniciada" unticked, the user is signed out after the program is closed and started again',
    run: async (context) => {
      const workspace = await signUpWithWorkspace(context.apiBaseUrl);
      const { driver } = context;
      await driver.open("/login");
      await driver.fill({ css: 'input[name="email"]' }, String(workspace.session.user.email));
      await driver.fill({ css: 'input[name="password"]' }, SIGN_UP_PASSWORD);
      if (!remember) await driver.click({ css: 'input[name="remember"]' });
      await driver.waitFor("return document.querySelector('input[name=\"remember\"]').checked === args[0];", [remember]);
      await driver.click(button("Entrar"));
      await pathOnceDrawn(driver, "/workspace", `Abrir ${workspace.workspaceLabel}`);
      assert.equal(await sessionStorageKind(driver), remember ? "local" : "session");

      const restarted = await context.restart();
      await restarted.open("/");
      if (remember) {
        // The visitors' pages send a signed-in user on to the workspace.
        await pathOnceDrawn(restarted, "/workspace", `Abrir ${workspace.workspaceLabel}`);
        return;
      }
      await pathOnceDrawn(restarted, "/", "Iniciar Sesión");
      assert.equal(await sessionStorageKind(restarted), "");
      // The workspace's guard sends a visitor without a session back to the landing page.
      await restarted.open("/workspace");
      await pathOnceDrawn(restarted, "/", "Iniciar Sesión");
    },
  };
}

export const restartJourneys: Journey<RestartContext>[] = [
  {
    name: "an unsaved edit of a stored request and a new draft are in the editor, marked unsaved, after the program is closed and started again",
    run: async (context) => {
      const workspace = await signUpWithWorkspace(context.apiBaseUrl);
      const collectionId = await createCollection(workspace, { name: "Pendientes" });
      await createRequest(workspace, collectionId, { name: "Listado", url: "https://api.ejemplo.test/listado" });
      const { driver } = context;
      await signInAndOpen(driver, workspace, "Pendientes", "Listado");
      await editorShows(driver, "https://api.ejemplo.test/listado");
      await driver.fill(urlField, "https://api.ejemplo.test/listado?pagina=2");
      await editorShows(driver, "https://api.ejemplo.test/listado?pagina=2", true);
      await driver.click({ css: `${TREE} button[title="Crear nuevo request en esta colección"]` });
      await editorShows(driver, "");
      await driver.fill(urlField, "https://api.ejemplo.test/borrador");
      // The sidebar drops the draft's missing-URL dot once the draft holds the URL, a moment after the last key.
      await driver.waitFor(
        `const row = document.querySelector(args[0] + ' [aria-label="Requests"] button[aria-label="Sin título"]');
         return row !== null && row.querySelector('[aria-label="Falta URL"]') === null;`,
        [TREE],
      );

      const restarted = await context.restart();
      await reopen(restarted, "Pendientes", "Listado");
      await editorShows(restarted, "https://api.ejemplo.test/listado?pagina=2", true);
      await sidebarMarksUnsaved(restarted, "Listado");
      await openFromSidebar(restarted, "Pendientes", "Sin título");
      await editorShows(restarted, "https://api.ejemplo.test/borrador", true);
    },
  },
  sessionJourney(true),
  sessionJourney(false),
  {
    name: "a cookie set by one answer is sent with the next request, and again after the program is closed and started again",
    onlyIn: "desktop",
    whyOnly: "Chromium's fetch to another origin without credentials neither stores an answer's cookies nor sends any, as the Fetch standard has it",
    run: async (context) => {
      const cookies = await startCookieServer();
      try {
        const workspace = await signUpWithWorkspace(context.apiBaseUrl);
        const collectionId = await createCollection(workspace, { name: "Galletas", variables: { base: cookies.url } });
        await createRequest(workspace, collectionId, { name: "Poner", url: "{{base}}/cookies/set?sabor=chocolate" });
        await createRequest(workspace, collectionId, { name: "Ver", url: "{{base}}/cookies" });
        const send = async (driver: JourneyDriver) => {
          await driver.click(button("Enviar"));
          await driver.waitFor(`return document.querySelector('[aria-label="Respuesta"]')?.textContent.includes("Status 200");`);
        };
        const { driver } = context;
        await signInAndOpen(driver, workspace, "Galletas", "Poner");
        await send(driver);
        await openFromSidebar(driver, "Galletas", "Ver");
        await send(driver);
        assert.deepEqual(cookies.cookiesSentTo("/cookies"), ["sabor=chocolate"]);

        const restarted = await context.restart();
        await reopen(restarted, "Galletas", "Ver");
        await send(restarted);
        assert.deepEqual(cookies.cookiesSentTo("/cookies"), ["sabor=chocolate", "sabor=chocolate"]);
      } finally {
        await cookies.close();
      }
    },
  },
];
