import { waitFor } from "@testing-library/react";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { duplicateCollection, duplicatedCollectionNotice } from "./duplicate-collection";
import { duplicateRequest } from "./duplicate-request";
import { MOVE_DELETE_FAILED, moveRequest } from "./move-request";

const login = {
  id: "r1",
  collectionId: "c1",
  name: "Login",
  method: "POST",
  url: "{{host}}/login",
  headers: [{ key: "Accept", value: "application/json", active: true }],
  queryParams: [],
  body: { mode: "raw", content: '{"a":1}', meta: { subtype: "json" } },
  auth: { type: "bearer", config: { token: "t" } },
  environmentId: "e1",
  tests: "ok",
  position: 3,
};
/** A stored request with nothing but what the back end always sends. */
const bare = { id: "r2", collectionId: "c1", name: "Ping", method: "GET", url: "/ping" };

const sourceCollection = {
  id: "c1",
  name: "API",
  tags: ["pública"],
  variables: { host: "https://api.test" },
  environments: [
    { id: "e1", name: "dev", variables: { host: "http://localhost" } },
    { id: "e2", name: "prod" },
  ],
};

let backend: FakeBackend;
const bodiesOf = (route: string) =>
  backend.calls.filter((call) => `${call.method} ${call.path}` === route).map((call) => JSON.parse(String(call.body)));

beforeEach(() => {
  resetStores();
  backend = installFakeBackend();
});

describe("duplicateCollection", () => {
  beforeEach(() => {
    backend.on("GET /collections/c1", jsonResponse({ collection: sourceCollection }));
    backend.on("POST /collections", jsonResponse({ collection: { id: "c9" } }, 201));
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [login, bare] }));
    backend.on("POST /collections/c9/requests", jsonResponse({ request: { id: "x" } }, 201));
  });

  it("copies the collection with environments but no ids, then each request in list order", async () => {
    expect(await duplicateCollection("tok", "ws1", "c1")).toEqual({
      ok: true,
      newCollectionId: "c9",
      requestListRead: true,
      requestsNotCopied: 0,
    });
    expect(backend.routes()).toEqual([
      "GET /collections/c1",
      "POST /collections",
      "GET /collections/c1/requests",
      "POST /collections/c9/requests",
      "POST /collections/c9/requests",
    ]);
    expect(bodiesOf("POST /collections")).toEqual([
      {
        name: "API (copia)",
        tags: ["pública"],
        variables: { host: "https://api.test" },
        environments: [
          { name: "dev", variables: { host: "http://localhost" } },
          { name: "prod", variables: {} },
        ],
      },
    ]);
    expect(bodiesOf("POST /collections/c9/requests")).toEqual([
      {
        name: "Login",
        method: "POST",
        url: "{{host}}/login",
        headers: login.headers,
        queryParams: [],
        body: login.body,
        auth: login.auth,
        tests: "ok",
        environmentId: "e1",
      },
      {
        name: "Ping",
        method: "GET",
        url: "/ping",
        headers: [],
        queryParams: [],
        body: { mode: "none", content: "", meta: {} },
        auth: { type: "none", config: {} },
        tests: "",
      },
    ]);
    expect(backend.calls.every((call) => call.headers.get("X-Workspace-Id") === "ws1")).toBe(true);
  });

  it("waits for each request copy before sending the next", async () => {
    let release: () => void = () => {};
    backend.on("POST /collections/c9/requests", () => new Promise<Response>((resolve) => {
      release = () => resolve(jsonResponse({ request: { id: "x" } }, 201));
    }));
    const running = duplicateCollection("tok", "ws1", "c1");
    await waitFor(() => expect(backend.routes()).toHaveLength(4));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(backend.routes()).toHaveLength(4);
    release();
    await waitFor(() => expect(backend.routes()).toHaveLength(5));
    release();
    await running;
  });

  it.each([
    { name: "the read fails", route: "GET /collections/c1", reply: jsonResponse({ error: "Sin acceso" }, 403), error: "Sin acceso" },
    { name: "the read has no collection", route: "GET /collections/c1", reply: jsonResponse({}), error: "No se pudo leer la colección" },
    { name: "the copy fails", route: "POST /collections", reply: jsonResponse({ error: "Nombre repetido" }, 409), error: "Nombre repetido" },
    { name: "the copy's answer has no id", route: "POST /collections", reply: jsonResponse({ collection: {} }, 201), error: "No se pudo crear la copia" },
    { name: "the copy's answer is no JSON", route: "POST /collections", reply: new Response("", { status: 500 }), error: "No se pudo crear la copia" },
  ])("fails when $name", async ({ route, reply, error }) => {
    backend.on(route, reply);
    expect(await duplicateCollection("tok", "ws1", "c1")).toEqual({ ok: false, error });
    expect(backend.routes()).not.toContain("POST /collections/c9/requests");
  });

  it("goes on past a failed request copy and counts it", async () => {
    let copies = 0;
    backend.on("POST /collections/c9/requests", () => {
      copies += 1;
      return copies === 1 ? jsonResponse({ error: "no" }, 500) : jsonResponse({ request: { id: "x" } }, 201);
    });
    expect(await duplicateCollection("tok", "ws1", "c1")).toMatchObject({ ok: true, requestListRead: true, requestsNotCopied: 1 });
    expect(copies).toBe(2);
  });

  it("still succeeds, without requests, when the list cannot be read", async () => {
    backend.failOn("GET /collections/c1/requests");
    expect(await duplicateCollection("tok", "ws1", "c1")).toEqual({
      ok: true,
      newCollectionId: "c9",
      requestListRead: false,
      requestsNotCopied: 0,
    });
  });
});

describe("duplicatedCollectionNotice", () => {
  it.each([
    { requestListRead: true, requestsNotCopied: 0, text: "Colección duplicada" },
    { requestListRead: true, requestsNotCopied: 1, text: "Colección duplicada, pero 1 request no se pudo copiar" },
    { requestListRead: true, requestsNotCopied: 2, text: "Colección duplicada, pero 2 requests no se pudieron copiar" },
    {
      requestListRead: false,
      requestsNotCopied: 0,
      text: "Colección duplicada, pero no se pudo leer la lista de requests: la copia quedó sin requests",
    },
  ])("read $requestListRead, $requestsNotCopied not copied: $text", ({ requestListRead, requestsNotCopied, text }) => {
    expect(duplicatedCollectionNotice({ newCollectionId: "c9", requestListRead, requestsNotCopied })).toBe(text);
  });
});

describe("duplicateRequest", () => {
  it("creates the copy named with the suffix in the same collection", async () => {
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: login }));
    backend.on("POST /collections/c1/requests", jsonResponse({ request: { id: "r7" } }, 201));
    expect(await duplicateRequest("tok", "ws1", "c1", "r1")).toEqual({ ok: true });
    expect(backend.routes()).toEqual(["GET /collections/c1/requests/r1", "POST /collections/c1/requests"]);
    expect(bodiesOf("POST /collections/c1/requests")[0]).toMatchObject({ name: "Login (copia)", environmentId: "e1" });
  });

  it.each([
    { name: "the read fails", read: jsonResponse({ error: "No existe" }, 404), post: null, error: "No existe" },
    { name: "the read has no request", read: jsonResponse({}), post: null, error: "No se pudo leer el request" },
    { name: "the copy fails", read: jsonResponse({ request: login }), post: jsonResponse({}, 500), error: "No se pudo duplicar" },
    { name: "the copy is refused", read: jsonResponse({ request: login }), post: jsonResponse({ error: "Límite" }, 403), error: "Límite" },
  ])("fails when $name", async ({ read, post, error }) => {
    backend.on("GET /collections/c1/requests/r1", read);
    if (post) backend.on("POST /collections/c1/requests", post);
    expect(await duplicateRequest("tok", "ws1", "c1", "r1")).toEqual({ ok: false, error });
  });
});

describe("moveRequest", () => {
  beforeEach(() => {
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: login }));
    backend.on("POST /collections/c2/requests", jsonResponse({ request: { id: "r8", collectionId: "c2" } }, 201));
    backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ ok: true }));
  });

  it("copies under the same name into the target, then deletes the original", async () => {
    expect(await moveRequest("tok", "ws1", "c1", "c2", "r1")).toEqual({ ok: true, newRequestId: "r8" });
    expect(backend.routes()).toEqual([
      "GET /collections/c1/requests/r1",
      "POST /collections/c2/requests",
      "DELETE /collections/c1/requests/r1",
    ]);
    expect(bodiesOf("POST /collections/c2/requests")[0]).toMatchObject({ name: "Login" });
  });

  it("refuses the request's own collection without a call", async () => {
    expect(await moveRequest("tok", "ws1", "c1", "c1", "r1")).toEqual({ ok: false, error: "Elige otra colección" });
    expect(backend.calls).toHaveLength(0);
  });

  it.each([
    { name: "the read fails", route: "GET /collections/c1/requests/r1", reply: jsonResponse({}, 500), error: "No se pudo leer el request", deletes: false },
    { name: "the copy fails", route: "POST /collections/c2/requests", reply: jsonResponse({}, 500), error: "No se pudo mover", deletes: false },
    { name: "the copy is refused", route: "POST /collections/c2/requests", reply: jsonResponse({ error: "Sin permiso" }, 403), error: "Sin permiso", deletes: false },
    { name: "the deletion fails", route: "DELETE /collections/c1/requests/r1", reply: jsonResponse({ error: "Bloqueado" }, 409), error: MOVE_DELETE_FAILED, deletes: true },
  ])("fails when $name", async ({ route, reply, error, deletes }) => {
    backend.on(route, reply);
    expect(await moveRequest("tok", "ws1", "c1", "c2", "r1")).toEqual({ ok: false, error });
    expect(backend.routes().includes("DELETE /collections/c1/requests/r1")).toBe(deletes);
  });

  it("moves even when the copy's answer names no request", async () => {
    backend.on("POST /collections/c2/requests", jsonResponse({}, 201));
    expect(await moveRequest("tok", "ws1", "c1", "c2", "r1")).toEqual({ ok: true, newRequestId: null });
  });
});
