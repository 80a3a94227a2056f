import { describe, expect, it } from "vitest";
import { TestService, type TestUser } from "../testing/test-app.js";
import { maxJsonDepth, textNestsDeeperThan } from "./json-depth.js";

/** JSON text of objects (or arrays) nested `levels` deep; written as text, since serialising it would overflow. */
function nested(levels: number, container: "object" | "array" = "object"): string {
  const [open, close] = container === "object" ? ['{"a":', "}"] : ["[", "]"];
  return open.repeat(levels - 1) + (container === "object" ? "{}" : "[]") + close.repeat(levels - 1);
}

const json = { "content-type": "application/json" };

const tooDeep = { error: `El cuerpo JSON está anidado a más de ${maxJsonDepth} niveles` };

async function workspaceWithCollection() {
  const service = await TestService.start();
  const user: TestUser = await service.register();
  const workspace = await service.privateWorkspace(user);
  const created = await service.call("POST", "/collections", { token: user.token, workspace, body: { name: "Base" } });
  return { service, user, workspace, collectionId: created.body.collection.id as string };
}

describe("JSON nesting limit", () => {
  // Each body's own object is the first level, so `levels` counts what sits inside it.
  it.each([
    ["collection variables", "POST", () => "/collections", (levels: number) => `{"name":"Honda","variables":{"v":${nested(levels - 2)}}}`],
    ["collection tags", "PATCH", (id: string) => `/collections/${id}`, (levels: number) => `{"tags":[${nested(levels - 2, "array")}]}`],
    [
      "request body meta",
      "POST",
      (id: string) => `/collections/${id}/requests`,
      (levels: number) => `{"body":{"mode":"raw","content":"","meta":{"m":${nested(levels - 3)}}}}`,
    ],
  ] as const)("takes %s at the limit and refuses them one level deeper or 10,000 deep", async (_name, method, path, body) => {
    const { service, user, workspace, collectionId } = await workspaceWithCollection();
    const call = (levels: number) => service.call(method, path(collectionId), { token: user.token, workspace, body: body(levels), headers: json });
    expect((await call(maxJsonDepth)).status).toBeLessThan(300);
    expect(await call(maxJsonDepth + 1)).toMatchObject({ status: 400, body: tooDeep });
    expect(await call(10_000)).toMatchObject({ status: 400, body: tooDeep });
    const stored = await service.call("GET", `/collections/${collectionId}`, { token: user.token, workspace });
    expect(stored.status).toBe(200);
  });

  it.each([
    ["a signed-out login", false, () => "/auth/login", 8_000],
    ["a stored request", true, (id: string) => `/collections/${id}/requests`, 1_000_000],
  ])("refuses deep nesting before validation on %s, up to what the route reads", async (_name, signedIn, path, levels) => {
    const { service, user, workspace, collectionId } = await workspaceWithCollection();
    const session = signedIn ? { token: user.token, workspace } : {};
    const answer = await service.call("POST", path(collectionId), { ...session, body: nested(levels, "array"), headers: json });
    expect(answer).toMatchObject({ status: 400, body: tooDeep });
  });
});

describe("nesting of a JSON text", () => {
  const limit = 3;
  it.each([
    ["flat values", '{"a":1,"b":"x","c":null}', false],
    ["nesting at the limit", '{"a":[{"b":1}]}', false],
    ["one level deeper", '{"a":[{"b":[]}]}', true],
    ["many siblings at the limit", `[${"[[]],".repeat(1000)}[[]]]`, false],
    ["brackets inside a string", '{"a":"[[[[{{{{"}', false],
    ["an escaped quote before brackets", '{"a":"\\"[[[[{{"}', false],
    ["an escaped backslash before the closing quote", '{"a":"\\\\","b":[[[[]]]]}', true],
    ["a key with brackets", '{"[[[[":{"{{{{":1}}', false],
    ["arrays of objects, deepest at the end", '[{},[{}],[[{"a":{}}]]]', true],
  ])("%s", (_name, text, deeper) => {
    expect(JSON.parse(text)).toBeDefined();
    expect(textNestsDeeperThan(text, limit)).toBe(deeper);
  });
});
