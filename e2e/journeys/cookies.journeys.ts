import assert from "node:assert/strict";
import { createCollection, createRequest } from "../browser/harness/seed";
import type { Journey } from "./journey";
import { button, editorTab, openInWorkspace, requestInTree, responseShowing, send } from "./steps";
import type { SuiteContext } from "./suite";

const COOKIE = "sabor=chocolate; Path=/galletas";

export const cookieJourneys: Journey<SuiteContext>[] = [
  {
    name: "the cookie jar: a cookie set by one answer is sent with the next request to its path",
    onlyIn: "desktop",
    whyOnly: "a page's cross-origin fetch without credentials neither stores nor sends the echo server's cookies in a browser",
    run: async (context) => {
      const { driver, echo } = context;
      const collectionId = await createCollection(context.workspace, { name: "Galletas", variables: { base: echo.url } });
      await createRequest(context.workspace, collectionId, { name: "Dar", url: `{{base}}/respond/200?cookie=${encodeURIComponent(COOKIE)}` });
      await createRequest(context.workspace, collectionId, { name: "Pedir", url: "{{base}}/galletas/una" });
      await openInWorkspace(driver, context.workspace, "Galletas", "Dar");
      await send(driver);
      await driver.click({ ...editorTab("Cookies"), within: '[aria-label="Respuesta"]' });
      await responseShowing(driver, [COOKIE]);

      await driver.click(requestInTree("Pedir"));
      await driver.waitFor("return document.querySelector('#rb-url')?.value === '{{base}}/galletas/una';");
      await driver.click(button("Enviar"));
      await responseShowing(driver, ["Status 200"]);
      const received = await echo.received("/galletas/una");
      assert.equal(received.headers.cookie, "sabor=chocolate");
    },
  },
];
