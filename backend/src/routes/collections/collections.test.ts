import { describe, expect, it } from "vitest";
import { organizationFixture } from "../../testing/organization-fixture.js";
import { TestService, type TestUser } from "../../testing/test-app.js";

async function privateSetup() {
  const service = await TestService.start();
  const user = await service.register();
  const workspace = await service.privateWorkspace(user);
  const as = { token: user.token, workspace };
  return { service, user, workspace, as };
}

const fullRequest = {
  name: "Crear usuario",
  method: "post",
  url: "{{base}}/users",
  headers: [{ key: "Accept", value: "application/json", active: true }],
  queryParams: [{ key: "page", value: "1", active: false }],
  body: { mode: "raw", content: "{\"a\":1}", meta: { rawSubtype: "json" } },
  auth: { type: "bearer", config: { token: "{{token}}" } },
  environmentId: null,
  tests: "",
};

describe("collections", () => {
  it("creates, lists, reads, patches and deletes", async () => {
    const { service, as } = await privateSetup();
    const created = await service.call("POST", "/collections", {
      ...as,
      body: { name: " API ", tags: ["x"], variables: { base: "https://api.test" }, environments: [{ name: "dev", variables: { v: 1 } }] },
    });
    expect(created.status).toBe(201);
    const collection = created.body.collection;
    expect(collection).toMatchObject({
      id: expect.stringMatching(/^[0-9a-f]{24}$/),
      name: "API",
      tags: ["x"],
      variables: { base: "https://api.test" },
      environments: [{ id: expect.stringMatching(/^[0-9a-f]{24}$/), name: "dev", variables: { v: 1 } }],
      position: 0,
    });
    expect(created.body).not.toHaveProperty("versionHash");
    expect((await service.call("GET", "/collections", as)).body.collections).toEqual([expect.objectContaining({ id: collection.id, name: "API", position: 0 })]);
    const patched = await service.call("PATCH", `/collections/${collection.id}`, { ...as, body: { variables: { base: "x" } } });
    expect(patched.body.collection).toMatchObject({ name: "API", tags: ["x"], variables: { base: "x" }, environments: [{ name: "dev" }] });
    expect((await service.call("DELETE", `/collections/${collection.id}`, as)).body).toEqual({ ok: true });
    expect((await service.call("GET", `/collections/${collection.id}`, as)).status).toBe(404);
  });

  it("replaces the environments: new ones created, missing ones deleted, kept ids stable", async () => {
    const { service, as } = await privateSetup();
    const created = await service.call("POST", "/collections", {
      ...as,
      body: { name: "C", environments: [{ name: "dev", variables: {} }, { name: "prod", variables: {} }] },
    });
    const [dev] = created.body.collection.environments;
    const patched = await service.call("PATCH", `/collections/${created.body.collection.id}`, {
      ...as,
      body: { environments: [{ name: "staging", variables: { s: true } }, { id: dev.id, name: "desarrollo", variables: { d: 1 } }] },
    });
    expect(patched.body.collection.environments).toEqual([
      { id: expect.not.stringMatching(dev.id), name: "staging", variables: { s: true } },
      { id: dev.id, name: "desarrollo", variables: { d: 1 } },
    ]);
    expect(service.db.prepare("SELECT COUNT(*) AS n FROM environments").get()).toEqual({ n: 2 });
  });

  it.each([
    ["no name", {}],
    ["a blank name", { name: " " }],
    ["variables that are not an object", { name: "C", variables: [1, 2] }],
    ["an environment without variables", { name: "C", environments: [{ name: "dev" }] }],
  ])("refuses to create a collection with %s", async (_name, body) => {
    const { service, as } = await privateSetup();
    const answer = await service.call("POST", "/collections", { ...as, body });
    expect(answer).toMatchObject({ status: 400, body: { error: expect.stringMatching(/^Datos no válidos/) } });
  });

  it("reorders with every id once and answers the whole list", async () => {
    const { service, as } = await privateSetup();
    const ids: string[] = [];
    for (const name of ["a", "b", "c"]) ids.push((await service.call("POST", "/collections", { ...as, body: { name } })).body.collection.id);
    const [a, b, c] = ids as [string, string, string];
    const answer = await service.call("PATCH", "/collections/reorder", { ...as, body: { orderedIds: [c, a, b] } });
    expect(answer.body.collections.map((x: { id: string; position: number }) => [x.id, x.position])).toEqual([
      [c, 0],
      [a, 1],
      [b, 2],
    ]);
    for (const orderedIds of [[c, a], [c, a, b, b], [c, a, "000000000000000000000000"]]) {
      expect((await service.call("PATCH", "/collections/reorder", { ...as, body: { orderedIds } })).status).toBe(400);
    }
  });

  it("duplicates as the sidebar does: a copy without environment ids gets fresh ones", async () => {
    const { service, as } = await privateSetup();
    const source = (await service.call("POST", "/collections", { ...as, body: { name: "A", environments: [{ name: "dev", variables: { x: 1 } }] } })).body.collection;
    const copy = await service.call("POST", "/collections", {
      ...as,
      body: { name: "A (copia)", tags: source.tags, variables: source.variables, environments: [{ name: "dev", variables: { x: 1 } }] },
    });
    expect(copy.body.collection.id).not.toBe(source.id);
    expect(copy.body.collection.environments[0].id).not.toBe(source.environments[0].id);
    expect(copy.body.collection.position).toBe(1);
  });

  it("deleting a collection deletes its requests and environments", async () => {
    const { service, as } = await privateSetup();
    const id = (await service.call("POST", "/collections", { ...as, body: { name: "A", environments: [{ name: "e", variables: {} }] } })).body.collection.id;
    await service.call("POST", `/collections/${id}/requests`, { ...as, body: fullRequest });
    await service.call("DELETE", `/collections/${id}`, as);
    expect(service.db.prepare("SELECT (SELECT COUNT(*) FROM requests) + (SELECT COUNT(*) FROM environments) AS n").get()).toEqual({ n: 0 });
  });
});

describe("requests", () => {
  async function withCollection() {
    const setup = await privateSetup();
    const collectionId = (await setup.service.call("POST", "/collections", { ...setup.as, body: { name: "C" } })).body.collection.id as string;
    return { ...setup, collectionId, base: `/collections/${collectionId}/requests` };
  }

  it("creates, reads, lists and deletes a stored request", async () => {
    const { service, as, base, collectionId } = await withCollection();
    const created = await service.call("POST", base, { ...as, body: fullRequest });
    expect(created.status).toBe(201);
    const request = created.body.request;
    expect(request).toMatchObject({ ...fullRequest, method: "POST", id: expect.stringMatching(/^[0-9a-f]{24}$/), collectionId, position: 0 });
    expect((await service.call("GET", `${base}/${request.id}`, as)).body.request).toEqual(request);
    expect((await service.call("GET", base, as)).body.requests).toEqual([request]);
    expect((await service.call("DELETE", `${base}/${request.id}`, as)).status).toBe(200);
    expect((await service.call("GET", `${base}/${request.id}`, as)).status).toBe(404);
  });

  it("merges a PATCH: a rename keeps everything else", async () => {
    const { service, as, base } = await withCollection();
    const id = (await service.call("POST", base, { ...as, body: fullRequest })).body.request.id;
    const renamed = await service.call("PATCH", `${base}/${id}`, { ...as, body: { name: "Otro nombre" } });
    expect(renamed.body.request).toMatchObject({ ...fullRequest, method: "POST", name: "Otro nombre", id });
    const saved = await service.call("PATCH", `${base}/${id}`, { ...as, body: { url: "https://x.test", environmentId: "e1", tests: "t" } });
    expect(saved.body.request).toMatchObject({ name: "Otro nombre", url: "https://x.test", environmentId: "e1", tests: "t", headers: fullRequest.headers });
  });

  it("fills what a new request leaves out", async () => {
    const { service, as, base } = await withCollection();
    const answer = await service.call("POST", base, { ...as, body: { name: "Mínimo" } });
    expect(answer.body.request).toMatchObject({
      method: "GET",
      url: "",
      headers: [],
      queryParams: [],
      body: { mode: "none", content: "", meta: {} },
      auth: { type: "none", config: {} },
      environmentId: null,
    });
  });

  it.each([
    ["headers that are not rows", { headers: [{ key: 1 }] }],
    ["a body without meta", { body: { mode: "raw", content: "" } }],
    ["a method with spaces", { method: "GET X" }],
    ["an environment id that is a number", { environmentId: 3 }],
  ])("refuses %s", async (_name, body) => {
    const { service, as, base } = await withCollection();
    expect((await service.call("POST", base, { ...as, body: { ...fullRequest, ...body } })).status).toBe(400);
  });

  it("reorders requests and refuses an incomplete order", async () => {
    const { service, as, base } = await withCollection();
    const first = (await service.call("POST", base, { ...as, body: { name: "1" } })).body.request.id;
    const second = (await service.call("POST", base, { ...as, body: { name: "2" } })).body.request.id;
    const answer = await service.call("PATCH", `${base}/reorder`, { ...as, body: { orderedIds: [second, first] } });
    expect(answer.body.requests.map((r: { name: string; position: number }) => [r.name, r.position])).toEqual([
      ["2", 0],
      ["1", 1],
    ]);
    expect((await service.call("PATCH", `${base}/reorder`, { ...as, body: { orderedIds: [second] } })).status).toBe(400);
  });

  it("answers a request of another collection as missing", async () => {
    const { service, as, base } = await withCollection();
    const id = (await service.call("POST", base, { ...as, body: { name: "1" } })).body.request.id;
    const other = (await service.call("POST", "/collections", { ...as, body: { name: "D" } })).body.collection.id;
    expect((await service.call("GET", `/collections/${other}/requests/${id}`, as)).status).toBe(404);
    expect((await service.call("DELETE", `/collections/${other}/requests/${id}`, as)).status).toBe(404);
    expect((await service.call("GET", `${base}/${id}`, as)).status).toBe(200);
  });
});

describe("workspace access", () => {
  type Call = [string, "GET" | "POST" | "PATCH" | "DELETE", (c: string, r: string) => string, unknown];
  const calls: Call[] = [
    ["list collections", "GET", () => "/collections", undefined],
    ["create a collection", "POST", () => "/collections", { name: "X" }],
    ["reorder collections", "PATCH", () => "/collections/reorder", { orderedIds: [] }],
    ["read a collection", "GET", (c) => `/collections/${c}`, undefined],
    ["patch a collection", "PATCH", (c) => `/collections/${c}`, { name: "X" }],
    ["delete a collection", "DELETE", (c) => `/collections/${c}`, undefined],
    ["list requests", "GET", (c) => `/collections/${c}/requests`, undefined],
    ["create a request", "POST", (c) => `/collections/${c}/requests`, { name: "X" }],
    ["reorder requests", "PATCH", (c) => `/collections/${c}/requests/reorder`, { orderedIds: [] }],
    ["read a request", "GET", (c, r) => `/collections/${c}/requests/${r}`, undefined],
    ["patch a request", "PATCH", (c, r) => `/collections/${c}/requests/${r}`, { name: "X" }],
    ["delete a request", "DELETE", (c, r) => `/collections/${c}/requests/${r}`, undefined],
  ];

  async function snapshot(service: TestService) {
    return service.db.prepare("SELECT (SELECT json_group_array(json_array(id, name, position)) FROM collections) AS c, (SELECT json_group_array(json_array(id, name, position)) FROM requests) AS r").get();
  }

  it.each(calls)("refuses to %s in another user's private workspace and in a team the user is not in", async (_name, method, path, body) => {
    const fixture = await organizationFixture();
    const { service, owner, outsider, member, teamWorkspaceId } = fixture;
    const ownerPrivate = await service.privateWorkspace(owner);
    for (const workspace of [ownerPrivate, teamWorkspaceId]) {
      const as = { token: owner.token, workspace };
      const c = (await service.call("POST", "/collections", { ...as, body: { name: "C" } })).body.collection.id;
      const r = (await service.call("POST", `/collections/${c}/requests`, { ...as, body: { name: "R" } })).body.request.id;
      const intruders: TestUser[] = workspace === ownerPrivate ? [member, outsider] : [outsider];
      for (const intruder of intruders) {
        const before = await snapshot(service);
        const answer = await service.call(method, path(c, r), { token: intruder.token, workspace, body });
        expect([intruder.username, answer.status]).toEqual([intruder.username, 404]);
        expect(await snapshot(service)).toEqual(before);
      }
      // The intruder's own workspace does not open someone else's collection either.
      const own = await service.privateWorkspace(outsider);
      expect((await service.call("GET", `/collections/${c}`, { token: outsider.token, workspace: own })).status).toBe(404);
    }
  });

  it("lets a team member work in the team's workspace and refuses one taken off the team", async () => {
    const { service, owner, member, orgId, teamId, teamWorkspaceId } = await organizationFixture();
    const as = { token: member.token, workspace: teamWorkspaceId };
    expect((await service.call("POST", "/collections", { ...as, body: { name: "C" } })).status).toBe(201);
    await service.call("PATCH", `/organizations/${orgId}/teams/${teamId}/members`, { token: owner.token, body: { memberIds: [owner.id] } });
    expect((await service.call("GET", "/collections", as)).status).toBe(404);
    expect((await service.call("GET", "/collections", { token: owner.token, workspace: teamWorkspaceId })).body.collections).toHaveLength(1);
  });

  it.each([
    ["no workspace header", {}, 400],
    ["no session", { workspace: "x" }, 401],
  ])("refuses a call with %s", async (_name, options, status) => {
    const { service, user } = await privateSetup();
    const token = "workspace" in options ? undefined : user.token;
    expect((await service.call("GET", "/collections", { ...options, token })).status).toBe(status);
  });
});
