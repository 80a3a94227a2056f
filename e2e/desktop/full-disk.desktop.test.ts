import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { rememberedSessionText } from "../browser/harness/session";
import { createCollection, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { storedDraftsText } from "../browser/harness/stored-drafts";
import { typeText } from "./desktop-input";
import { buttonNamed, clickInPage, sidebar, urlField } from "./probed-page";
import { descendantsNamed } from "./program-processes";
import { ProbedProgram } from "./probed-program";
import { SmallDisk } from "./small-disk";

// The program's data, cache and settings folders, and its home, on a file system of 8 MiB that the
// test fills while a draft is open. The engine ends a page process whose web-storage write finds
// the disk full, which also ends a WebDriver session, so the program runs under the window probe.

const DISK_BYTES = 8 * 1024 * 1024;
/** What the window says while the disk is full, and once space is back. */
const [DISK_FULL, SPACE_BACK] = ["No queda espacio en el disco", "Vuelve a haber espacio en el disco"];
const FAILURE_TITLE = "La ventana ha dejado de funcionar";
const COLLECTION = "Disco lleno";
/** The draft's URL before the disk fills, and the key typed once it is full. */
const [DRAFT_URL, KEY] = ["http://127.0.0.1:9/borrador-antes-de-llenar", "z"];
/** Linux's file system in memory that any process may use. */
const MEMORY_FOLDER = "/dev/shm";
/** What a user could set to choose Mesa's shader cache for themselves. */
const MESA_CACHE_SETTINGS = ["MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR"];

let disk: SmallDisk;
let workspace: SeededWorkspace;
let program: ProbedProgram | undefined;
/**
 * The session's runtime folder, which a desktop session keeps in memory (/run/user/…), as here where
 * the machine has a memory file system for it: the engine puts its sandbox's files there, and would
 * otherwise take the cache folder on the small disk; the program keeps Mesa's shader cache there.
 */
let runtimeFolder: string | undefined;

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  await createCollection(workspace, { name: COLLECTION });
  disk = await SmallDisk.mount(DISK_BYTES);
  if (!process.env.XDG_RUNTIME_DIR) runtimeFolder = mkdtempSync(join(existsSync(MEMORY_FOLDER) ? MEMORY_FOLDER : tmpdir(), "quarn-runtime-"));
});

afterAll(async () => {
  await program?.stop();
  await disk?.unmount();
  if (runtimeFolder) rmSync(runtimeFolder, { recursive: true, force: true });
});

function startOnSmallDisk(): Promise<ProbedProgram> {
  const at = (folder: string) => `${disk.folder}/${folder}`;
  return ProbedProgram.start(inject("desktopBinary"), inject("backendProxy"), disk.folder, {
    launcher: disk.launcher,
    env: {
      HOME: disk.folder,
      XDG_DATA_HOME: at("data"),
      XDG_CACHE_HOME: at("cache"),
      XDG_CONFIG_HOME: at("config"),
      // Mesa's shader cache on the small disk would end the program at a write into it once the disk
      // is full; the program's own settings must prevent that, not the test's environment.
      ...Object.fromEntries(MESA_CACHE_SETTINGS.map((name) => [name, undefined])),
      ...(runtimeFolder ? { XDG_RUNTIME_DIR: runtimeFolder } : {}),
    },
  });
}

const pageShows = (text: string) => `return document.body.innerText.includes(${JSON.stringify(text)});`;
/** Every stored text of the drafts, as the engine holds it (not what the page holds in memory). */
const storedDrafts = `return (${storedDraftsText.toString()})();`;
const storedDraftsInclude = (text: string) => `return (${storedDraftsText.toString()})().includes(${JSON.stringify(text)});`;

async function focusUrlField(running: ProbedProgram): Promise<void> {
  await running.waitFor(`const field = ${urlField}; if (!field) return false; field.focus(); return document.activeElement === field;`);
}

async function openDraft(running: ProbedProgram): Promise<string> {
  await clickInPage(running, buttonNamed(COLLECTION, sidebar));
  await clickInPage(running, buttonNamed("GET Sin título", sidebar));
  return running.waitFor<string>(`const field = ${urlField}; return field ? field.value : "";`);
}

describe("the window on a full disk", () => {
  test("keeps the page alive and the edits in memory, says so, writes them once space is back, and a restart finds them", async () => {
    program = await startOnSmallDisk();
    await program.waitFor("return location.origin === 'app://localhost' && document.readyState === 'complete';");
    await program.evaluate(
      `localStorage.setItem("quarnhub-auth", ${JSON.stringify(rememberedSessionText(workspace.session, workspace.workspaceId))});
       setTimeout(() => { location.href = "app://localhost/workspace"; }, 0);
       return true;`,
    );
    await clickInPage(program, buttonNamed(COLLECTION, sidebar));
    await clickInPage(program, buttonNamed("➕ Crear nuevo Request"));
    await focusUrlField(program);
    await typeText(DRAFT_URL);
    await program.waitFor(storedDraftsInclude(DRAFT_URL));
    expect(await program.evaluate<boolean>(pageShows(DISK_FULL))).toBe(false);
    const [pageProcess] = descendantsNamed(program.pid, "WebKitWebProcess");
    expect(pageProcess).toBeDefined();

    // Another program fills the disk; the window learns it within its next measurement.
    await disk.fill();
    expect(await disk.freeBytes()).toBe(0);
    await program.waitFor(pageShows(DISK_FULL));
    await program.waitFor(pageShows("Los cambios se conservan solo mientras esta ventana siga abierta"));

    // One key in the URL field and a send: the page writes its draft and the session's state.
    await focusUrlField(program);
    await typeText(KEY);
    const edited = DRAFT_URL + KEY;
    expect(await program.waitFor<string>(`const field = ${urlField}; return field.value === ${JSON.stringify(edited)} && field.value;`)).toBe(edited);
    await clickInPage(program, buttonNamed("Enviar"));
    await program.waitFor(`const send = (() => { ${buttonNamed("Enviar")} })(); return send !== null && !send.disabled;`);

    // No page process died: the same one answers, was never reloaded, and the window shows no failure.
    expect(descendantsNamed(program.pid, "WebKitWebProcess")).toEqual([pageProcess]);
    expect(await program.evaluate("return window.__QUARN_SHELL_RECOVERED__ ?? null;")).toBeNull();
    const shown = await program.widgets();
    expect(shown.page).toBe(true);
    expect(shown.labels).not.toContain(FAILURE_TITLE);
    expect(await program.evaluate<boolean>(pageShows(DISK_FULL))).toBe(true);
    expect(await program.evaluate<string>(`const field = ${urlField}; return field.value;`)).toBe(edited);
    // The edit lives in the page only, for now.
    expect(await program.evaluate<string>(storedDrafts)).not.toContain(edited);

    // Space comes back: the kept edit is written, and the user is told.
    await disk.release();
    await program.waitFor(pageShows(SPACE_BACK));
    await program.waitFor(storedDraftsInclude(edited));
    await program.waitFor(`return !document.body.innerText.includes(${JSON.stringify(DISK_FULL)});`);

    await program.quit();
    program = await startOnSmallDisk();
    await program.waitFor(`return ${sidebar} !== null;`);
    expect(await openDraft(program)).toBe(edited);
  });
});
