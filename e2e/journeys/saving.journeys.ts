import assert from "node:assert/strict";
import { createCollection, createRequest, workspaceApi } from "../browser/harness/seed";
import { poll } from "./driver";
import type { Journey } from "./journey";
import { button, byId, NEW_REQUEST, openInWorkspace, toastShowing } from "./steps";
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
];
