import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { createCollection, createRequest, workspaceApi } from "../browser/harness/seed";
import { poll } from "./driver";
import type { Journey } from "./journey";
import { button, byId, editorTab, NEW_REQUEST, openInWorkspace, toastShowing } from "./steps";
import type { SuiteContext } from "./suite";

async function storedUrls(context: SuiteContext, collectionId: string): Promise<string[]> {
  const { requests } = (await workspaceApi(context.workspace, "GET", `/collections/${collectionId}/requests`)) as { requests: { url: string }[] };
  return requests.map((request) => request.url).sort();
}

/** Waits until the collection's stored URLs are these, in any order. */
async function storedBecome(context: SuiteContext, collectionId: string, wanted: string[]): Promise<void> {
  const sorted = [...wanted].sort();
  await poll(
    async () => JSON.stringify(await storedUrls(context, collectionId)) === JSON.stringify(sorted),
    15_000,
    async () => `the stored URLs are ${JSON.stringify(await storedUrls(context, collectionId))}, not ${JSON.stringify(sorted)}`,
  );
}

const TOO_LARGE = "El cuerpo de la petición es demasiado grande";

/**
 * Sends a request save of 11 MiB twice with the window's own fetch, over the engine's
 * network stack and a real socket to the back end; gives each answer's status and error text,
 * or the failure's message. The back end's address is the one the page has called (the desktop
 * window reaches it through the tests' proxy, at the address its pages were built with).
 */
const OVERSIZED_SAVES_SCRIPT = `
const [path, token, workspaceId] = args;
const called = performance.getEntriesByType("resource").map((entry) => entry.name).find((name) => name.includes("/workspaces/tree"));
if (!called) return ["the page has called no back end"];
const url = new URL(called).origin + path;
const body = JSON.stringify({ name: "Archivo grande", body: { mode: "binary", content: "A".repeat(11 * 1024 * 1024), meta: {} } });
const answers = [];
for (let round = 0; round < 2; round += 1) {
  try {
    const response = await fetch(url, {
      method: "PATCH",
      headers: { "Content-Type": "application/json", Authorization: "Bearer " + token, "X-Workspace-Id": workspaceId },
      body,
    });
    answers.push(response.status + " " + (await response.json()).error);
  } catch (failure) {
    answers.push(String(failure));
  }
}
return answers;`;

/** Counts the saves of stored requests that the page sends from now on, in window.__requestSaves. */
const COUNT_SAVES_SCRIPT = `
window.__requestSaves = 0;
const pageFetch = window.fetch;
window.fetch = (input, init) => {
  const method = init && init.method;
  if (String(input).includes("/requests") && (method === "PATCH" || method === "POST")) window.__requestSaves += 1;
  return pageFetch(input, init);
};`;

export const savingJourneys: Journey<SuiteContext>[] = [
  {
    name: '"Guardar", Ctrl+S and Ctrl+Shift+S, pressed on the keyboard, save the open request and a new draft',
    run: async (context) => {
      const { driver, echo } = context;
      const collectionId = await createCollection(context.workspace, { name: "Guardados", variables: { base: echo.url } });
      await createRequest(context.workspace, collectionId, { name: "Guardable", url: "{{base}}/guardar" });
      await openInWorkspace(driver, context.workspace, "Guardados", "Guardable");

      // The product stores every text as typed, placeholders included (shared/saving/save-request.ts).
      await driver.fill(byId("rb-url"), "{{base}}/guardar/boton");
      await driver.click(button("Guardar"));
      await driver.click(button("Actualizar", '[aria-label="Guardar Request"]'));
      await toastShowing(driver, "Request actualizado");
      await storedBecome(context, collectionId, ["{{base}}/guardar/boton"]);

      // After a save the editor loads the request again from the back end, which would overwrite
      // an edit typed in the meantime: the next step starts from the loaded page.
      await openInWorkspace(driver, context.workspace, "Guardados", "Guardable");
      await driver.fill(byId("rb-url"), "{{base}}/guardar/teclas");
      await driver.press("Control+s", byId("rb-url"));
      await storedBecome(context, collectionId, ["{{base}}/guardar/teclas"]);
      await openInWorkspace(driver, context.workspace, "Guardados", "Guardable");

      // Save-all stores every buffer and every draft, a new one included.
      await driver.fill(byId("rb-url"), "{{base}}/guardar/todo");
      await driver.click({
        css: NEW_REQUEST,
        within: { css: '[aria-label="Colecciones"] > li', has: button("Guardados") },
      });
      await driver.fill(byId("rb-url"), "{{base}}/guardar/nuevo");
      await driver.press("Control+Shift+S", byId("rb-url"));
      await toastShowing(driver, "✅ Todos los cambios se guardaron correctamente.");
      await storedBecome(context, collectionId, ["{{base}}/guardar/todo", "{{base}}/guardar/nuevo"]);
      assert.equal(await driver.evaluate<string>("return document.querySelector('#rb-url').value;"), "{{base}}/guardar/nuevo");
    },
  },
  {
    name: "a save over the 10 MiB limit sent by the window's own fetch gets the back end's refusal over the engine's socket",
    run: async (context) => {
      const { driver, workspace } = context;
      const collectionId = await createCollection(workspace, { name: "Grandes por red" });
      const requestId = await createRequest(workspace, collectionId, { name: "Archivo grande", method: "PUT", url: "http://127.0.0.1:9/grande" });
      await openInWorkspace(driver, workspace, "Grandes por red", "Archivo grande", "PUT");
      const path = `/collections/${collectionId}/requests/${requestId}`;
      const answers = await driver.evaluate<string[]>(OVERSIZED_SAVES_SCRIPT, [path, workspace.session.token, workspace.workspaceId]);
      assert.deepEqual(answers, Array(2).fill(`413 ${TOO_LARGE}`));
    },
  },
  {
    name: "a save over the 10 MiB limit is refused by the page with the back end's message, without sending it",
    run: async (context) => {
      const { driver, workspace } = context;
      const collectionId = await createCollection(workspace, { name: "Grandes" });
      await createRequest(workspace, collectionId, { name: "Archivo grande", method: "PUT", url: "http://127.0.0.1:9/grande" });
      await openInWorkspace(driver, workspace, "Grandes", "Archivo grande", "PUT");
      // 8 MiB of file is over 10 MiB once encoded in Base64.
      const file = join(context.files, "grande.bin");
      writeFileSync(file, Buffer.alloc(8 * 1024 * 1024, 0x5a));
      await driver.click(editorTab("Body"));
      await driver.select(byId("rb-body-mode"), "binary");
      await driver.chooseFile(byId("rb-binary-file"), file);
      await driver.waitFor("return document.body.innerText.includes('Seleccionado: grande.bin');");
      await driver.evaluate(COUNT_SAVES_SCRIPT);
      await driver.click(button("Guardar"));
      await driver.click(button("Actualizar", '[aria-label="Guardar Request"]'));
      await toastShowing(driver, TOO_LARGE);
      assert.equal(await driver.evaluate<number>("return window.__requestSaves;"), 0);
    },
  },
];
