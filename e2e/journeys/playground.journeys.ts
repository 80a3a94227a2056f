import assert from "node:assert/strict";
import type { Journey } from "./journey";
import { button, byId } from "./steps";
import type { SuiteContext } from "./suite";

/** The playground's output once it is no longer empty. */
function output(context: SuiteContext): Promise<string> {
  return context.driver.waitFor<string>(
    `const text = document.querySelector('pre[role="status"]')?.textContent ?? "";
     return text !== "—" && text !== "" ? text : "";`,
  );
}

/** What the playground prints for a refused connection: the browser's error object, the desktop's plain value. */
const REFUSED: Record<string, RegExp> = {
  chromium: /^TypeError: Failed to fetch$/,
  desktop: /^(?!Error: )(?!TypeError: ).*Couldn't connect to server/s,
};

export const playgroundJourneys: Journey<SuiteContext>[] = [
  {
    name: "the playground sends the method alone to the URL its variables fill and prints the status line and the body",
    run: async (context) => {
      const { driver, echo } = context;
      await driver.open("/playground");
      await driver.select(byId("playground-method"), "PUT");
      await driver.fill(byId("playground-url"), `${echo.url}/juego/{{echo}}?n={{n}}`);
      await driver.fill(byId("playground-variables"), '{ "echo": "quarn", "n": 2 }');
      await driver.click(button("Enviar"));
      const printed = await output(context);
      const received = await echo.received("/juego/quarn");
      assert.equal(received.method, "PUT");
      assert.equal(received.target, "/juego/quarn?n=2");
      assert.equal(received.body.length, 0);
      assert.equal(printed, `200 OK\n\n{"method":"PUT","path":"/juego/quarn","query":{"n":["2"]},"headers":${JSON.stringify(received.headers)},"body":""}`);
    },
  },
  {
    name: "the playground prints a refused connection's failure as its text",
    run: async (context) => {
      const { driver } = context;
      await driver.open("/playground");
      await driver.fill(byId("playground-url"), "http://127.0.0.1:9/nada");
      await driver.click(button("Enviar"));
      const printed = await output(context);
      assert.match(printed, REFUSED[driver.engine]!);
    },
  },
];
