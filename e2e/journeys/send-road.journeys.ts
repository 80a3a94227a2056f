import assert from "node:assert/strict";
import { startSendRoadServer, MESSAGE_HEADER_TEXT, type SendRoadServer, type WireRequest } from "../browser/harness/send-road-server";
import type { Engine } from "./driver";
import { createCollection, createRequest, type SeededRequest } from "../browser/harness/seed";
import type { Journey } from "./journey";
import { byId, editorTab, openInWorkspace, requestInTree, responseShowing, sendSettled, type SendOutcome } from "./steps";
import type { SuiteContext } from "./suite";

/** Runs the journey's steps against a send-road server of its own, closed whatever happens. */
async function withRoad(run: (road: SendRoadServer) => Promise<void>): Promise<void> {
  const road = await startSendRoadServer();
  try {
    await run(road);
  } finally {
    await road.close();
  }
}

/** Stores the requests in a new collection and opens the collection, and the first request. */
async function storeAndOpen(context: SuiteContext, collection: string, requests: SeededRequest[]): Promise<void> {
  const collectionId = await createCollection(context.workspace, { name: collection });
  for (const request of requests) await createRequest(context.workspace, collectionId, request);
  await openInWorkspace(context.driver, context.workspace, collection, requests[0]!.name, requests[0]!.method);
}

async function sendOne(context: SuiteContext, collection: string, request: SeededRequest): Promise<SendOutcome> {
  await storeAndOpen(context, collection, [request]);
  return sendSettled(context.driver);
}

function shownOf(outcome: SendOutcome, what: string): string {
  if ("failed" in outcome) throw new Error(`${what}: the send failed with "${outcome.failed}" (${outcome.reason ?? ""})`);
  return outcome.shown;
}

/** The error line of a failed send: the browser's error message, the desktop's "Error de red" with the native reason in its tooltip. */
function assertFailed(outcome: SendOutcome, engine: string, desktopReason: RegExp): void {
  assert.ok("failed" in outcome, `the answer was shown: ${"shown" in outcome ? outcome.shown : ""}`);
  if (engine === "desktop") {
    assert.equal(outcome.failed, "Error de red");
    assert.match(outcome.reason ?? "", desktopReason);
  } else {
    assert.match(outcome.failed, /Failed to fetch|network error/i);
  }
}

interface RedirectRow {
  name: string;
  method: string;
  status: number;
  body?: string;
  arrivesAs: string;
  bodyArrives: boolean;
}

/** The web platform's fetch rules for a redirect's next hop, which both engines follow. */
const REDIRECTS: RedirectRow[] = [
  { name: "PUT por 301", method: "PUT", status: 301, body: "hola", arrivesAs: "PUT", bodyArrives: true },
  { name: "PUT por 303", method: "PUT", status: 303, body: "hola", arrivesAs: "GET", bodyArrives: false },
  { name: "DELETE por 303", method: "DELETE", status: 303, arrivesAs: "GET", bodyArrives: false },
  { name: "POST por 302", method: "POST", status: 302, body: "hola", arrivesAs: "GET", bodyArrives: false },
  { name: "POST por 307", method: "POST", status: 307, body: "hola", arrivesAs: "POST", bodyArrives: true },
];

/** Opens the request of this name that the collection holds (the first one is open already). */
async function openStored(context: SuiteContext, request: SeededRequest): Promise<void> {
  await context.driver.click(requestInTree(request.name, request.method));
  await context.driver.waitFor("return document.querySelector('#rb-url')?.value === args[0];", [request.url]);
}

/** Each character one byte, as both engines send a header value. */
const latin1Hex = (text: string) => Buffer.from(text, "latin1").toString("hex");

interface HeaderBytesRow {
  name: string;
  request: Pick<SeededRequest, "headers" | "auth">;
  header: string;
  /** What arrives, one byte per character; or the error line of a send refused before anything goes out. */
  arrives: { bytes: string } | { refused: string };
}

const HEADER_BYTES: HeaderBytesRow[] = [
  {
    name: "Latin-1",
    request: { headers: [{ key: "X-Latin", value: "café ñandú", active: true }] },
    header: "x-latin",
    arrives: { bytes: latin1Hex("café ñandú") },
  },
  { name: "Token", request: { auth: { type: "bearer", config: { token: "té" } } }, header: "authorization", arrives: { bytes: latin1Hex("Bearer té") } },
  {
    name: "Euro",
    request: { headers: [{ key: "X-Precio", value: "5 €", active: true }] },
    header: "x-precio",
    arrives: {
      refused: "La cabecera «X-Precio» tiene el carácter «€» (U+20AC), que no se puede enviar: el valor de una cabecera solo admite caracteres Latin-1 (ISO-8859-1).",
    },
  },
];

interface CookieLineRow {
  name: string;
  /** The jar holds a=1 and b=2 for the request's path, from an earlier answer. */
  jarFilled: boolean;
  typed: string | null;
  /** The one Cookie line the desktop sends, or null for none. A browser sends none: a page may not set Cookie, and a cross-origin fetch without credentials sends no cookie of its own. */
  desktopLine: string | null;
}

const COOKIE_LINES: CookieLineRow[] = [
  { name: "ni tarro ni fila", jarFilled: false, typed: null, desktopLine: null },
  { name: "solo tarro", jarFilled: true, typed: null, desktopLine: "a=1; b=2" },
  { name: "solo fila", jarFilled: false, typed: "a=del-usuario", desktopLine: "a=del-usuario" },
  { name: "fila y tarro", jarFilled: true, typed: "a=del-usuario", desktopLine: "a=del-usuario; b=2" },
];

type AnswerOutcome = { shows: string[] } | { failsWith: RegExp };

interface AnswerRow {
  name: string;
  path: string;
  /** What each engine shows; a failure's RegExp is the desktop's reason behind "Error de red". */
  outcome: Record<Engine, AnswerOutcome>;
}

const HEADER_LIMIT = /^una cabecera de la respuesta supera el límite del cliente HTTP \(100 KB, 102400 bytes por cabecera\)$/;
const TWO_LENGTHS = /^la respuesta trae valores distintos de Content-Length \(4, 9\): no se puede saber dónde acaba su cuerpo$/;

const ANSWERS: AnswerRow[] = [
  { name: "Enorme", path: "/enorme", outcome: { chromium: { shows: ["Status 200", "enorme"] }, desktop: { failsWith: HEADER_LIMIT } } },
  { name: "Distintas", path: "/longitudes/distintas", outcome: { chromium: { failsWith: TWO_LENGTHS }, desktop: { failsWith: TWO_LENGTHS } } },
  { name: "Iguales", path: "/longitudes/iguales", outcome: { chromium: { shows: ["Status 200", "nueve byt"] }, desktop: { shows: ["Status 200", "nueve byt"] } } },
];

const cookieLines = (request: WireRequest) => request.fields.filter(([name]) => name === "cookie").map(([, value]) => value);

export const sendRoadJourneys: Journey<SuiteContext>[] = [
  {
    name: "the send road: header values go out one byte per character, and one beyond Latin-1 is refused before anything is sent",
    run: (context) =>
      withRoad(async (road) => {
        const requests = HEADER_BYTES.map((row) => ({ name: row.name, url: road.url(`/eco?caso=${row.name}`), ...row.request }));
        await storeAndOpen(context, "Bytes de cabeceras", requests);
        for (const [index, row] of HEADER_BYTES.entries()) {
          if (index > 0) await openStored(context, requests[index]!);
          const before = road.received.length;
          const outcome = await sendSettled(context.driver);
          if ("refused" in row.arrives) {
            assert.deepEqual(outcome, { failed: row.arrives.refused, reason: null }, row.name);
            assert.equal(road.received.length, before, `${row.name}: something reached the server`);
          } else {
            shownOf(outcome, row.name);
            assert.equal(latin1Hex(road.received.at(-1)!.headers[row.header] ?? ""), row.arrives.bytes, row.name);
          }
        }
      }),
  },
  {
    name: "the send road: one Cookie line, the typed cookies first and then the jar's whose names were not typed",
    run: (context) =>
      withRoad(async (road) => {
        const base = `/tarro/${Date.now()}`;
        const requests: SeededRequest[] = [];
        for (const [index, row] of COOKIE_LINES.entries()) {
          if (row.jarFilled) requests.push({ name: `Llenar ${index}`, url: road.url(`${base}/${index}/llenar-tarro`) });
          const headers = row.typed === null ? [] : [{ key: "Cookie", value: row.typed, active: true }];
          requests.push({ name: `Pedir ${index}`, url: road.url(`${base}/${index}/x/eco`), headers });
        }
        await storeAndOpen(context, "Tarro y fila", requests);
        for (const [index, request] of requests.entries()) {
          if (index > 0) await openStored(context, request);
          shownOf(await sendSettled(context.driver), request.name);
          if (request.name.startsWith("Llenar")) continue;
          const row = COOKIE_LINES[Number(request.name.split(" ")[1])]!;
          const expected = context.driver.engine === "desktop" && row.desktopLine !== null ? [row.desktopLine] : [];
          assert.deepEqual(cookieLines(road.received.at(-1)!), expected, row.name);
        }
      }),
  },
  {
    name: "the send road: an answer header over the client's limit and two different Content-Length values end with their true reason",
    run: (context) =>
      withRoad(async (road) => {
        const requests = ANSWERS.map((row) => ({ name: row.name, url: road.url(row.path) }));
        await storeAndOpen(context, "Respuestas raras", requests);
        for (const [index, row] of ANSWERS.entries()) {
          if (index > 0) await openStored(context, requests[index]!);
          const outcome = await sendSettled(context.driver);
          const expected = row.outcome[context.driver.engine];
          if ("failsWith" in expected) {
            assertFailed(outcome, context.driver.engine, expected.failsWith);
          } else {
            shownOf(outcome, row.name);
            await context.driver.select(byId("response-body-view"), "raw");
            await responseShowing(context.driver, expected.shows);
          }
        }
      }),
  },
  {
    name: "the send road: a redirect's next hop gets the method, body and content type of the web platform's rules",
    run: (context) =>
      withRoad(async (road) => {
        const { driver } = context;
        const requests = REDIRECTS.map((row) => ({
          name: row.name,
          method: row.method,
          url: road.url(`/hop/${row.status}`),
          ...(row.body ? { body: { mode: "raw", content: row.body, meta: { rawSubtype: "text" } } } : {}),
        }));
        await storeAndOpen(context, "Redirecciones", requests);
        for (const [index, row] of REDIRECTS.entries()) {
          if (index > 0) await openStored(context, requests[index]!);
          shownOf(await sendSettled(driver), row.name);
          await driver.select(byId("response-body-view"), "raw");
          await responseShowing(driver, [`"method":"${row.arrivesAs}"`, `"body":"${row.bodyArrives ? row.body : ""}"`]);
          const arrived = road.received.at(-1)!;
          assert.equal(arrived.target, "/eco", row.name);
          assert.equal(arrived.method, row.arrivesAs, row.name);
          assert.equal(arrived.body, row.bodyArrives ? row.body : "", row.name);
          assert.equal(arrived.headers["content-type"] !== undefined, row.bodyArrives, row.name);
        }
      }),
  },
  {
    name: "the send road: a body whose coding cannot be decoded ends on the error line, never as an empty success",
    run: (context) =>
      withRoad(async (road) => {
        const outcome = await sendOne(context, "Codificación rota", { name: "Brotli falso", url: road.url("/coded/br-garbage") });
        assertFailed(outcome, context.driver.engine, /^no se pudo decodificar el cuerpo de la respuesta: los datos no son br válidos$/);
        await responseShowing(context.driver, ["· sin datos"]);
      }),
  },
  {
    name: "the send road: an answer in a coding nobody knows is shown undecoded, with its status and headers",
    run: (context) =>
      withRoad(async (road) => {
        shownOf(await sendOne(context, "Codificación rara", { name: "Desconocida", url: road.url("/coded/unknown") }), "x-quarn");
        await context.driver.select(byId("response-body-view"), "raw");
        await responseShowing(context.driver, ["Status 200", "sin decodificar"]);
        await context.driver.click({ ...editorTab("Headers"), within: '[aria-label="Respuesta"]' });
        await responseShowing(context.driver, ["content-encoding", "x-quarn"]);
      }),
  },
  {
    name: "the send road: a header value beyond Latin-1 is shown one character per byte, as the browser reads it",
    run: (context) =>
      withRoad(async (road) => {
        shownOf(await sendOne(context, "Cabeceras", { name: "Mensaje", url: road.url("/mensaje") }), "X-Mensaje");
        await context.driver.click({ ...editorTab("Headers"), within: '[aria-label="Respuesta"]' });
        await responseShowing(context.driver, ["x-mensaje", MESSAGE_HEADER_TEXT]);
      }),
  },
  {
    name: "the send road: a redirect to a URL outside the HTTP scope ends with the scope's refusal and reaches nothing",
    onlyIn: "desktop",
    whyOnly: "a browser has no HTTP scope; it takes a redirect to another scheme as a plain network error",
    run: (context) =>
      withRoad(async (road) => {
        const outside = await startSendRoadServer();
        try {
          const target = outside.url("/fuera").replace("http:", "ftp:");
          const outcome = await sendOne(context, "Alcance", { name: "Fuera", url: road.url(`/hop/302?to=${target}`) });
          assertFailed(outcome, context.driver.engine, new RegExp(`^url not allowed on the configured scope: ${target}$`));
          assert.equal(road.received.length, 1);
          assert.equal(outside.connections(), 0);
        } finally {
          await outside.close();
        }
      }),
  },
];
