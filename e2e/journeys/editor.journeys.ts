import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { ReceivedRequest } from "../browser/harness/echo-server";
import { createCollection, createRequest } from "../browser/harness/seed";
import type { JourneyDriver } from "./driver";
import type { Journey } from "./journey";
import { bodyDigest, LARGE_BODY_BYTES, largeBodyText } from "./large-body";
import { byId, button, editorTab, openInWorkspace, pasteIntoEditor, rowField, send } from "./steps";
import type { SuiteContext } from "./suite";

/** Every byte value once, so that a body re-encoded as text anywhere on the way shows. */
const ALL_BYTES = Buffer.from(Array.from({ length: 256 }, (_, index) => index));

const COLLECTION = "Cuerpos";
const VARIABLES = { user: "ana", token: "t-123", num: "7" };

interface BodyCase {
  id: string;
  title: string;
  method: string;
  /** Fills the editor's tabs as a user would; the Body tab is open, the request just loaded. */
  edit(driver: JourneyDriver, files: string): Promise<void>;
  /** Compares what reached the server with what the request must carry. */
  check(received: ReceivedRequest): void;
}

const header = (received: ReceivedRequest, name: string) => received.headers[name];

async function chooseRaw(driver: JourneyDriver, subtype: string, text: string): Promise<void> {
  await driver.select(byId("rb-body-mode"), "raw");
  await driver.select(byId("rb-raw-subtype"), subtype);
  await driver.fill(byId("rb-raw-body"), text);
}

function rawCase(subtype: string, label: string, typed: string, sent: string, contentType: string): BodyCase {
  return {
    id: `raw-${subtype}`,
    title: `a raw ${label} body goes with its placeholders filled and the content type "${contentType}"`,
    method: "POST",
    edit: (driver) => chooseRaw(driver, subtype, typed),
    check: (received) => {
      assert.equal(header(received, "content-type"), contentType);
      assert.equal(received.body.toString("utf8"), sent);
    },
  };
}

/** The parts of a multipart body in order, split at the boundary that its content type names. */
function multipartParts(received: ReceivedRequest): { headers: string; content: Buffer }[] {
  const type = String(header(received, "content-type"));
  const boundary = /^multipart\/form-data; boundary=(.+)$/.exec(type)?.[1];
  assert.ok(boundary, `no multipart boundary in "${type}"`);
  const body = received.body;
  const delimiter = Buffer.from(`--${boundary}`);
  const parts: { headers: string; content: Buffer }[] = [];
  let at = body.indexOf(delimiter);
  assert.equal(at, 0, "the body starts with its first boundary");
  for (;;) {
    const after = at + delimiter.length;
    if (body.subarray(after, after + 2).toString() === "--") break;
    const next = body.indexOf(Buffer.concat([Buffer.from("\r\n"), delimiter]), after);
    assert.ok(next > 0, "every part ends at a boundary");
    const part = body.subarray(after + 2, next);
    const split = part.indexOf("\r\n\r\n");
    parts.push({ headers: part.subarray(0, split).toString("utf8"), content: part.subarray(split + 4) });
    at = next + 2;
  }
  return parts;
}

const bodyCases: BodyCase[] = [
  rawCase("json", "JSON", '{"saludo": "{{user}}", "n": 1}', '{"saludo": "ana", "n": 1}', "application/json"),
  rawCase("text", "text", "hola {{user}}", "hola ana", "text/plain; charset=utf-8"),
  rawCase("xml", "XML", "<a>{{user}}</a>", "<a>ana</a>", "application/xml; charset=utf-8"),
  rawCase("html", "HTML", "<p>{{ user }}</p>", "<p>ana</p>", "text/html; charset=utf-8"),
  {
    id: "urlencoded",
    title: "a URL-encoded body sends its enabled rows in order, values filled, and a Content-Length row is dropped",
    method: "POST",
    edit: async (driver) => {
      await driver.select(byId("rb-body-mode"), "urlencoded");
      await driver.fill(rowField("Clave"), "a");
      await driver.fill(rowField("Valor"), "uno dos");
      for (const [index, key, value] of [
        [1, "b", "{{user}}&ñ"],
        [2, "apagada", "no"],
        [3, "a", "otra"],
      ] as const) {
        await driver.click(button("Añadir fila"));
        await driver.fill(rowField("Clave", index), key);
        await driver.fill(rowField("Valor", index), value);
      }
      await driver.click({ css: 'input[aria-label="Activo"]', nth: 2 });
      await driver.click(editorTab("Headers"));
      await driver.fill(rowField("Header"), "Content-Length");
      await driver.fill({ css: 'input[placeholder="Valor"]' }, "1");
    },
    check: (received) => {
      const sent = "a=uno+dos&b=ana%26%C3%B1&a=otra";
      assert.equal(header(received, "content-type"), "application/x-www-form-urlencoded; charset=utf-8");
      assert.equal(received.body.toString("utf8"), sent);
      assert.equal(header(received, "content-length"), String(Buffer.byteLength(sent)));
    },
  },
  {
    id: "form-data",
    title: "a form-data body sends one part per enabled row in order, the chosen file's bytes under its name, and drops a Content-Type row",
    method: "POST",
    edit: async (driver, files) => {
      const file = join(files, "todos-los-bytes.bin");
      writeFileSync(file, ALL_BYTES);
      await driver.select(byId("rb-body-mode"), "form-data");
      await driver.fill(rowField("Clave"), " nota ");
      await driver.fill(rowField("Valor"), "hola {{user}}");
      await driver.click(button("Añadir fila"));
      await driver.fill(rowField("Clave", 1), "adjunto");
      await driver.select({ css: 'select[aria-label="Tipo"]', nth: 1 }, "file");
      await driver.chooseFile(button("Seleccionar archivo"), file);
      await driver.waitFor("return Boolean(find(args[0]));", [button("todos-los-bytes.bin")]);
      await driver.click(button("Añadir fila"));
      await driver.fill(rowField("Clave", 2), "apagada");
      // The file row has no text field: the third row's is the second.
      await driver.fill(rowField("Valor", 1), "no");
      await driver.click({ css: 'input[aria-label="Activo"]', nth: 2 });
      await driver.click(editorTab("Headers"));
      await driver.fill(rowField("Header"), "Content-Type");
      await driver.fill({ css: 'input[placeholder="Valor"]' }, "text/plain");
    },
    check: (received) => {
      const parts = multipartParts(received);
      assert.deepEqual(
        parts.map((part) => part.headers.split("\r\n")[0]),
        ['Content-Disposition: form-data; name="nota"', 'Content-Disposition: form-data; name="adjunto"; filename="todos-los-bytes.bin"'],
      );
      assert.equal(parts[0]?.content.toString("utf8"), "hola ana");
      assert.deepEqual(parts[1]?.content, ALL_BYTES);
      assert.equal(header(received, "content-length"), String(received.body.length));
    },
  },
  {
    id: "graphql",
    title: "a GraphQL body sends the query and the parsed variables as JSON, placeholders filled",
    method: "POST",
    edit: async (driver) => {
      await driver.select(byId("rb-body-mode"), "graphql");
      await driver.fill(byId("rb-graphql-query"), 'query { usuario(nombre: "{{user}}") { id } }');
      await driver.fill(byId("rb-graphql-vars"), '{"id": {{num}}}');
    },
    check: (received) => {
      assert.equal(header(received, "content-type"), "application/json");
      assert.equal(received.body.toString("utf8"), JSON.stringify({ query: 'query { usuario(nombre: "ana") { id } }', variables: { id: 7 } }));
    },
  },
  {
    id: "binary",
    // In the desktop window WebDriver answers the file field's chooser: under automation the engine never opens its own.
    title: "a binary body sends the chosen file's bytes as they are",
    method: "PUT",
    edit: async (driver, files) => {
      const file = join(files, "cuerpo.bin");
      writeFileSync(file, ALL_BYTES);
      await driver.select(byId("rb-body-mode"), "binary");
      await driver.chooseFile(byId("rb-binary-file"), file);
      await driver.waitFor("return document.body.innerText.includes('Seleccionado: cuerpo.bin');");
    },
    check: (received) => {
      assert.equal(header(received, "content-type"), "application/octet-stream");
      assert.deepEqual(received.body, ALL_BYTES);
    },
  },
];

interface AuthCase {
  id: string;
  title: string;
  edit(driver: JourneyDriver): Promise<void>;
  authorization: string;
}

const authCases: AuthCase[] = [
  {
    id: "bearer",
    title: "bearer authorisation sends the filled token",
    edit: async (driver) => {
      await driver.select(byId("rb-auth"), "bearer");
      await driver.fill(byId("rb-bearer"), " {{token}} ");
    },
    authorization: "Bearer t-123",
  },
  {
    id: "basic",
    title: "basic authorisation sends the filled user and password, UTF-8 in Base64",
    edit: async (driver) => {
      await driver.select(byId("rb-auth"), "basic");
      await driver.fill(byId("rb-basic-user"), "{{user}}");
      await driver.fill(byId("rb-basic-pass"), "contraseña {{num}}");
    },
    authorization: `Basic ${Buffer.from("ana:contraseña 7", "utf8").toString("base64")}`,
  },
];

/** A loopback port that nothing listens on: the connection is refused. */
const REFUSED_URL = "http://127.0.0.1:9/nada";

/** The error line of a refused send: the browser's error message, the desktop's plain value with its text in the tooltip. */
const REFUSED_LINE: Record<string, { text: string; reason: RegExp | null }> = {
  chromium: { text: "Failed to fetch", reason: null },
  desktop: { text: "Error de red", reason: /Couldn't connect to server/ },
};

/** A request whose raw text body is pasted in, 10 MiB of it. */
const LARGE_BODY = "cuerpo-grande";

/** Seeds the collection with one request per case, named after it, once per suite. */
let seeded: Promise<void> | undefined;
function seedOnce(context: SuiteContext): Promise<void> {
  seeded ??= (async () => {
    const collectionId = await createCollection(context.workspace, { name: COLLECTION, variables: { base: context.echo.url, ...VARIABLES } });
    for (const { id, method } of [...bodyCases, ...authCases.map((auth) => ({ id: auth.id, method: "GET" }))]) {
      await createRequest(context.workspace, collectionId, { name: id, method, url: `{{base}}/editor/${id}` });
    }
    await createRequest(context.workspace, collectionId, { name: "cerrado", url: REFUSED_URL });
    await createRequest(context.workspace, collectionId, {
      name: LARGE_BODY,
      method: "POST",
      url: `{{base}}/respond/200?body=recibido`,
      body: { mode: "raw", content: "", meta: { rawSubtype: "text" } },
    });
  })();
  return seeded;
}

async function openCase(context: SuiteContext, id: string): Promise<void> {
  await seedOnce(context);
  const method = id === LARGE_BODY ? "POST" : (bodyCases.find((bodyCase) => bodyCase.id === id)?.method ?? "GET");
  await openInWorkspace(context.driver, context.workspace, COLLECTION, id, method);
}

export const editorJourneys: Journey<SuiteContext>[] = [
  {
    name: "the editor: a raw body of 10 MiB pasted in, with a key typed after it, reaches the server whole",
    run: async (context) => {
      const { driver } = context;
      await openCase(context, LARGE_BODY);
      await driver.click(editorTab("Body"));
      const editor = byId("rb-raw-body");
      await pasteIntoEditor(driver, editor, largeBodyText, LARGE_BODY_BYTES);
      await driver.press("Control+End", editor);
      await driver.press("Enter");
      await send(driver);
      const received = await context.echo.received("/respond/200");
      assert.deepEqual(bodyDigest(received.body), bodyDigest(`${largeBodyText(LARGE_BODY_BYTES)}\n`));
    },
  },
  {
    name: "the editor: a refused connection ends on the error line (in the desktop window \"Error de red\", the native reason in its tooltip)",
    run: async (context) => {
      const { driver } = context;
      await openCase(context, "cerrado");
      await driver.click(button("Enviar"));
      const line = await driver.waitFor<{ text: string; reason: string | null }>(
        `const line = document.querySelector('[role="alert"]');
         return line && line.textContent ? { text: line.textContent, reason: line.getAttribute("title") } : null;`,
      );
      const wanted = REFUSED_LINE[driver.engine]!;
      assert.equal(line.text, wanted.text);
      if (wanted.reason) assert.match(line.reason ?? "", wanted.reason);
      else assert.equal(line.reason, null);
      await driver.waitFor("return Boolean(find(args[0]));", [button("Enviar")]);
    },
  },
  ...bodyCases.map(
    (bodyCase): Journey<SuiteContext> => ({
      name: `the editor: ${bodyCase.title}`,
      run: async (context) => {
        const { driver } = context;
        await openCase(context, bodyCase.id);
        await driver.click(editorTab("Body"));
        await bodyCase.edit(driver, context.files);
        await send(driver);
        const received = await context.echo.received(`/editor/${bodyCase.id}`);
        assert.equal(received.method, bodyCase.method);
        assert.equal(received.target, `/editor/${bodyCase.id}`);
        bodyCase.check(received);
      },
    }),
  ),
  ...authCases.map(
    (authCase): Journey<SuiteContext> => ({
      name: `the editor: ${authCase.title}, with the query and header rows as typed`,
      run: async (context) => {
        const { driver } = context;
        await openCase(context, authCase.id);
        await driver.click(editorTab("Params"));
        await driver.fill(rowField("Clave"), "q");
        await driver.fill(rowField("Valor"), "uno dos {{user}}");
        await driver.click(editorTab("Headers"));
        await driver.fill(rowField("Header"), "X-Prueba");
        await driver.fill({ css: 'input[placeholder="Valor"]' }, "{{user}}");
        await driver.click(editorTab("Auth"));
        await authCase.edit(driver);
        await send(driver);
        const received = await context.echo.received(`/editor/${authCase.id}`);
        assert.equal(received.method, "GET");
        // Parameter and header values go as typed; only the URL and the authorisation are filled.
        assert.equal(received.target, `/editor/${authCase.id}?q=uno+dos+%7B%7Buser%7D%7D`);
        assert.equal(header(received, "x-prueba"), "{{user}}");
        assert.equal(header(received, "authorization"), authCase.authorization);
        assert.equal(received.body.length, 0);
      },
    }),
  ),
];
