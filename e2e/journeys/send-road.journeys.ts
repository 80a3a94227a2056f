import assert from "node:assert/strict";
import { startSendRoadServer, MESSAGE_HEADER_TEXT, type SendRoadServer } from "../browser/harness/send-road-server";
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

export const sendRoadJourneys: Journey<SuiteContext>[] = [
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
          if (index > 0) {
            await driver.click(requestInTree(row.name, row.method));
            await driver.waitFor("return document.querySelector('#rb-url')?.value === args[0];", [requests[index]!.url]);
          }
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
