import { describe, expect, it } from "vitest";
import { TestService, type TestUser } from "../testing/test-app.js";
import { idListBodyLimitBytes, maxIdsInList, smallBodyLimitBytes, storedRequestBodyLimitBytes } from "./body-limits.js";

const json = { "content-type": "application/json" };
const tooLarge = { error: "El cuerpo de la petición es demasiado grande" };

/** A JSON object of `bytes` bytes whose one field holds the filler text. */
function bodyOf(bytes: number, wrap: (filler: string) => string): string {
  const frame = wrap("").length;
  return wrap("A".repeat(bytes - frame));
}

interface Signed {
  service: TestService;
  user: TestUser;
  workspace: string;
  collectionId: string;
  requestId: string;
}

async function signedIn(): Promise<Signed> {
  const service = await TestService.start();
  const user = await service.registerConfirmed();
  const workspace = await service.privateWorkspace(user);
  const collectionId = (await service.call("POST", "/collections", { token: user.token, workspace, body: { name: "Base" } })).body.collection.id;
  const requestId = (await service.call("POST", `/collections/${collectionId}/requests`, { token: user.token, workspace, body: { name: "R" } })).body.request.id;
  return { service, user, workspace, collectionId, requestId };
}

type Route = [string, "POST" | "PATCH", (s: Signed) => string, number, (filler: string) => string, number];

// Each route takes a body of its own limit (answered as its other checks decide) and refuses one
// byte more with 413, before parsing it.
const routes: Route[] = [
  ["a login", "POST", () => "/auth/login", smallBodyLimitBytes, (f) => `{"email":"${f}","password":"x"}`, 400],
  ["a confirmation", "POST", () => "/auth/confirm", smallBodyLimitBytes, (f) => `{"token":"${f}"}`, 400],
  ["a registration", "POST", () => "/auth/register", smallBodyLimitBytes, (f) => `{"username":"${f}"}`, 400],
  ["a join by invitation", "POST", () => "/organizations/join", smallBodyLimitBytes, (f) => `{"token":"${f}"}`, 400],
  ["a new organisation", "POST", () => "/organizations", smallBodyLimitBytes, (f) => `{"name":"${f}"}`, 400],
  ["a collection order", "PATCH", () => "/collections/reorder", idListBodyLimitBytes, (f) => `{"orderedIds":["${f}"]}`, 400],
  ["a new collection", "POST", () => "/collections", storedRequestBodyLimitBytes, (f) => `{"name":"Grande","variables":{"v":"${f}"}}`, 201],
  [
    "a new request",
    "POST",
    (s) => `/collections/${s.collectionId}/requests`,
    storedRequestBodyLimitBytes,
    (f) => `{"name":"Archivo","body":{"mode":"binary","content":"${f}","meta":{"fileName":"a.bin"}}}`,
    201,
  ],
  [
    "a request edit",
    "PATCH",
    (s) => `/collections/${s.collectionId}/requests/${s.requestId}`,
    storedRequestBodyLimitBytes,
    (f) => `{"tests":"${f}"}`,
    200,
  ],
];

describe("body size per route", () => {
  it.each(routes)("takes %s at its limit and refuses one byte more", async (_name, method, path, limit, wrap, statusAtLimit) => {
    const signed = await signedIn();
    const call = (bytes: number) =>
      signed.service.call(method, path(signed), { token: signed.user.token, workspace: signed.workspace, body: bodyOf(bytes, wrap), headers: json });
    expect((await call(limit)).status).toBe(statusAtLimit);
    expect(await call(limit + 1)).toMatchObject({ status: 413, body: tooLarge });
  });

  it("takes the longest list of ids that the schemas admit", async () => {
    const { service, user, workspace } = await signedIn();
    const orderedIds = Array.from({ length: maxIdsInList }, (_unused, index) => index.toString(16).padStart(24, "0"));
    const answer = await service.call("PATCH", "/collections/reorder", { token: user.token, workspace, body: { orderedIds } });
    expect(answer).toMatchObject({ status: 400, body: { error: expect.not.stringMatching(/demasiado grande/) } });
  });

  it("takes the longest registration that the schemas admit, written with escapes", async () => {
    const service = await TestService.start();
    const escaped = (length: number) => "\u0001".repeat(length);
    // A user name holds no control character: its widest characters are those of four bytes.
    const body = JSON.stringify({
      username: `a${"😀".repeat(99)}`,
      email: `${"a".repeat(64)}@${"b".repeat(63)}.${"c".repeat(63)}.${"d".repeat(56)}.test`,
      firstName: `a${escaped(99)}`,
      lastName: `a${escaped(99)}`,
      birthDate: "1990-01-01",
      password: escaped(1024),
      company: escaped(200),
      useType: "enterprise",
    });
    const answer = await service.call("POST", "/auth/register", { body, headers: json });
    expect([answer.status, answer.body.error]).toEqual([201, undefined]);
  });
});

describe("routes that need a session", () => {
  // Without a session the answer is 401 whatever the body holds: it is never read, let alone parsed.
  const bodies: [string, string][] = [
    ["a body that is not JSON", "{nope"],
    ["a body over the route's limit", `{"name":"${"A".repeat(storedRequestBodyLimitBytes)}"}`],
  ];
  const sessionRoutes: ["POST" | "PATCH", (s: Signed) => string][] = [
    ["POST", () => "/collections"],
    ["PATCH", (s) => `/collections/${s.collectionId}`],
    ["POST", (s) => `/collections/${s.collectionId}/requests`],
    ["PATCH", (s) => `/collections/${s.collectionId}/requests/${s.requestId}`],
    ["POST", () => "/organizations"],
    ["POST", () => "/organizations/join"],
    ["PATCH", () => "/organizations/abc"],
    ["POST", () => "/auth/verification/email"],
  ];
  it.each(bodies)("refuses %s with 401 on every one of them", async (_name, body) => {
    const signed = await signedIn();
    for (const [method, path] of sessionRoutes) {
      for (const token of [undefined, "no-es-una-sesion"]) {
        const answer = await signed.service.call(method, path(signed), { token, workspace: signed.workspace, body, headers: json });
        expect([method, path(signed), token, answer.status, answer.body]).toEqual([
          method,
          path(signed),
          token,
          401,
          { error: "Sesión no válida o ausente" },
        ]);
      }
    }
  });
});
