import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { createCollection, createRequest, signUpWithWorkspace } from "../browser/harness/seed";
import { SIGN_UP_PASSWORD } from "../browser/harness/session";
import type { JourneyDriver, Target } from "./driver";
import type { Journey, JourneyContext } from "./journey";
import { button, byId, editorTab, NEW_REQUEST, openInWorkspace, rowField, send, signInAndOpen, TREE } from "./steps";
import { startRecordingEcho } from "./suite";

/** A window that starts with a data folder (a browser profile) of its own, which lasts across its restarts. */
export interface RestartContext extends JourneyContext {
  /** Closes the program as a user does and starts it again on the same data folder; gives the new window's driver. */
  restart(): Promise<JourneyDriver>;
}

const SESSION_KEY = "quarnhub-auth";
const UNSAVED = "📝 Cambios locales pendientes";

const urlField: Target = { css: "#rb-url" };

/** Waits until the editor holds this URL and, when `unsaved`, its status line tells of unsaved changes. */
async function editorShows(driver: JourneyDriver, url: string, unsaved = false): Promise<void> {
  await driver.waitFor(
    `const field = document.querySelector("#rb-url");
     const told = [...document.querySelectorAll('[role="status"]')].some((line) => line.textContent.includes(args[1]));
     return field !== null && field.value === args[0] && (told || !args[2]);`,
    [url, UNSAVED, unsaved],
  );
}

/** The sidebar's entry of this request: its row is named by method and name. */
const sidebarEntry = (request: string, method = "GET"): Target => ({ css: `${TREE} [aria-label="Requests"] li`, has: button(`${method} ${request}`) });

const NOT_KEPT = "No cabe en el almacenamiento local";
type StatusMark = "Cambios sin guardar" | "Falta URL" | typeof NOT_KEPT;

/** Waits until the sidebar's entry of this request does, or does not, carry this status mark. */
async function sidebarDot(driver: JourneyDriver, request: string, dot: StatusMark, shown: boolean, method = "GET"): Promise<void> {
  await driver.waitFor("const entry = find(args[0]); return entry !== null && (entry.querySelector(args[1]) !== null) === args[2];", [
    sidebarEntry(request, method),
    `[aria-label="${dot}"]`,
    shown,
  ]);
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

/** Starts a new draft of this method and URL, and waits until the draft holds the URL. */
async function newDraft(driver: JourneyDriver, method: string, url: string): Promise<void> {
  await driver.click({ css: `${TREE} ${NEW_REQUEST}` });
  await editorShows(driver, "");
  await driver.select(byId("rb-method"), method);
  await driver.fill(urlField, url);
  await sidebarDot(driver, "Sin título", "Falta URL", false, method);
}

/** Each draft of the storage journey: its method, its URL and whether this computer can keep it. */
const SIZED_DRAFTS = [
  { method: "GET", url: "https://api.ejemplo.test/antes", kept: true },
  { method: "POST", url: "https://api.ejemplo.test/grande", kept: false },
  { method: "PUT", url: "https://api.ejemplo.test/despues", kept: true },
];

const INHERITED_URL = "https://api.ejemplo.test/heredado";

/** Seven megabytes of file, over nine million characters in Base64: more than web storage holds for a whole site in either engine. */
const TOO_LARGE_FILE_BYTES = 7 * 1024 * 1024;

/** Gives the open draft a form-data body whose one row is the file at this path; the Body tab is open. */
async function attachFile(driver: JourneyDriver, path: string): Promise<void> {
  await driver.select(byId("rb-body-mode"), "form-data");
  await driver.fill(rowField("Clave"), "adjunto");
  await driver.select({ css: 'select[aria-label="Tipo"]' }, "file");
  await driver.chooseFile(button("Seleccionar archivo"), path);
  await driver.waitFor("return Boolean(find(args[0]));", [button(basename(path))]);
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
    name: "a draft too large for this computer's storage is marked on its row and in the editor, and the drafts made before and after it, and one that the earlier release kept, are there after the program is closed and started again",
    run: async (context) => {
      const workspace = await signUpWithWorkspace(context.apiBaseUrl);
      const collectionId = await createCollection(workspace, { name: "Tamaños" });
      const folder = mkdtempSync(join(tmpdir(), "quarn-e2e-large-draft-"));
      const file = join(folder, "grande.bin");
      writeFileSync(file, Buffer.alloc(TOO_LARGE_FILE_BYTES, 0x5a));
      try {
        const { driver } = context;
        await signInAndOpen(driver, workspace, "Tamaños");
        // A draft as the earlier release kept it, in one text with every other.
        const inherited = { id: "00000000-0000-4000-8000-000000000001", workspaceId: workspace.workspaceId, collectionId, updatedAt: 1, snapshot: { method: "PATCH", url: INHERITED_URL } };
        await driver.storeAndOpen("quarnhub-request-drafts-v1", JSON.stringify({ state: { drafts: [inherited], requestBuffers: [] }, version: 0 }), "/workspace");
        await openInWorkspace(driver, workspace, "Tamaños");
        for (const draft of SIZED_DRAFTS) {
          await newDraft(driver, draft.method, draft.url);
          if (draft.kept) continue;
          await driver.click(editorTab("Body"));
          await attachFile(driver, file);
          await sidebarDot(driver, "Sin título", NOT_KEPT, true, draft.method);
          await driver.waitFor("return [...document.querySelectorAll('[role=\"status\"]')].some((line) => line.textContent.includes(args[0]));", [NOT_KEPT]);
        }
        for (const draft of SIZED_DRAFTS) await sidebarDot(driver, "Sin título", NOT_KEPT, !draft.kept, draft.method);

        const restarted = await context.restart();
        await openInWorkspace(restarted, workspace, "Tamaños");
        for (const draft of [{ method: "PATCH", url: INHERITED_URL, kept: true }, ...SIZED_DRAFTS]) {
          // The draft that did not fit is back as it was last kept, with its URL and without the file, and still says so.
          await sidebarDot(restarted, "Sin título", NOT_KEPT, !draft.kept, draft.method);
          await restarted.click(button(`${draft.method} Sin título`, TREE));
          await editorShows(restarted, draft.url, true);
          if (draft.kept) continue;
          await restarted.click(editorTab("Body"));
          assert.equal(await restarted.evaluate("return Boolean(find(args[0]));", [button(basename(file))]), false);
        }
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    },
  },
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
      await driver.click({ css: `${TREE} ${NEW_REQUEST}` });
      await editorShows(driver, "");
      await driver.fill(urlField, "https://api.ejemplo.test/borrador");
      // The sidebar drops the draft's missing-URL dot once the draft holds the URL, a moment after the last key.
      await sidebarDot(driver, "Sin título", "Falta URL", false);

      const restarted = await context.restart();
      await openInWorkspace(restarted, workspace, "Pendientes", "Listado");
      await editorShows(restarted, "https://api.ejemplo.test/listado?pagina=2", true);
      await sidebarDot(restarted, "Listado", "Cambios sin guardar", true);
      await openInWorkspace(restarted, workspace, "Pendientes", "Sin título");
      await editorShows(restarted, "https://api.ejemplo.test/borrador", true);
    },
  },
  {
    name: 'a draft typed just before "Salir" (Ctrl+Q) is in the editor after the program starts again',
    onlyIn: "desktop",
    whyOnly: "Ctrl+Q is the desktop program's own quit; Chromium's window is closed by the browser",
    run: async (context) => {
      const workspace = await signUpWithWorkspace(context.apiBaseUrl);
      await createCollection(workspace, { name: "Rápidos" });
      await signInAndOpen(context.driver, workspace, "Rápidos");
      await context.driver.click({ css: `${TREE} ${NEW_REQUEST}` });
      await editorShows(context.driver, "");
      // Quit at once: the draft's own write would come a moment later.
      await context.driver.fill(urlField, "https://api.ejemplo.test/deprisa");

      const restarted = await context.restart();
      await openInWorkspace(restarted, workspace, "Rápidos", "Sin título");
      await editorShows(restarted, "https://api.ejemplo.test/deprisa", true);
    },
  },
  sessionJourney(true),
  sessionJourney(false),
  {
    name: "a cookie that an answer set is still sent after the program is closed and started again",
    onlyIn: "desktop",
    whyOnly: "a page's cross-origin fetch without credentials neither stores nor sends the echo server's cookies in a browser",
    run: async (context) => {
      const echo = await startRecordingEcho();
      try {
        const workspace = await signUpWithWorkspace(context.apiBaseUrl);
        const collectionId = await createCollection(workspace, { name: "Galletas", variables: { base: echo.url } });
        const cookie = encodeURIComponent("sabor=chocolate; Path=/; Max-Age=86400");
        await createRequest(workspace, collectionId, { name: "Dar", url: `{{base}}/respond/200?cookie=${cookie}` });
        await createRequest(workspace, collectionId, { name: "Pedir", url: "{{base}}/galletas" });
        await signInAndOpen(context.driver, workspace, "Galletas", "Dar");
        await send(context.driver);

        const restarted = await context.restart();
        await openInWorkspace(restarted, workspace, "Galletas", "Pedir");
        await send(restarted);
        assert.equal((await echo.received("/galletas")).headers.cookie, "sabor=chocolate");
      } finally {
        await echo.stop();
      }
    },
  },
];
