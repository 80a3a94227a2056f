import assert from "node:assert/strict";
import { createCollection, createRequest } from "../browser/harness/seed";
import type { Journey } from "./journey";
import { editorTab, openInWorkspace, send } from "./steps";
import type { SuiteContext } from "./suite";

export const variableJourneys: Journey<SuiteContext>[] = [
  {
    name: "a collection's variables fill {{name}} on send, and an environment chosen in the header wins over them",
    run: async (context) => {
      const { driver, echo } = context;
      const collectionId = await createCollection(context.workspace, {
        name: "Variables",
        variables: { base: echo.url, who: "base", only: "solo-base", token: "t-base" },
        environments: [{ name: "dev", variables: { who: "dev", token: "t-dev" } }],
      });
      await createRequest(context.workspace, collectionId, { name: "Saludo", url: "{{base}}/variables/{{who}}/{{ only }}/{{falta}}" });
      await openInWorkspace(driver, context.workspace, "Variables", "Saludo");
      await driver.click(editorTab("Auth"));
      await driver.select({ css: "#rb-auth" }, "bearer");
      await driver.fill({ css: "#rb-bearer" }, "{{token}}");

      await send(driver);
      let received = await echo.received("/variables/base/solo-base/%7B%7Bfalta%7D%7D");
      assert.equal(received.headers.authorization, "Bearer t-base");

      await driver.select({ css: 'select[aria-label="Ambiente"]' }, "dev");
      await send(driver);
      received = await echo.received("/variables/dev/solo-base/%7B%7Bfalta%7D%7D");
      assert.equal(received.headers.authorization, "Bearer t-dev");
    },
  },
];
