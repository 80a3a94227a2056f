import { describe, expect, it } from "vitest";
import { json, organizationFixture, versionHash } from "../../testing/organization-fixture.js";
import { TestService } from "../../testing/test-app.js";

describe("organisation list, detail and tree", () => {
  it("shows the owner everything and a member the member's view", async () => {
    const { service, owner, member, orgId, teamId, teamWorkspaceId } = await organizationFixture();
    const list = await service.call("GET", "/organizations", { token: owner.token });
    expect(list.body.organizations).toEqual([
      { id: orgId, name: "Acme", role: "owner", ownerUsername: owner.username, teamsCount: 1, requestsCount: 0, pendingJoinCount: 0 },
    ]);
    const detail = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization;
    expect(detail).toMatchObject({
      id: orgId,
      name: "Acme",
      role: "owner",
      ownerId: owner.id,
      hasInviteToken: true,
      inviteUrl: expect.stringMatching(/^quarnhub:\/\/invite\?token=/),
      teams: [{ id: teamId, name: "Backend", members: [{ id: owner.id }, { id: member.id }], canDeleteTeam: true }],
      pendingJoins: [],
    });
    expect(detail.availableMembers.map((m: { id: string; label: string }) => [m.id, m.label])).toEqual([
      [owner.id, "Dueño"],
      [member.id, "Miembro"],
    ]);
    const memberView = (await service.call("GET", `/organizations/${orgId}`, { token: member.token })).body.organization;
    expect(memberView).toMatchObject({ role: "member", hasInviteToken: false, pendingJoins: [], teams: [{ canDeleteTeam: false }] });
    expect(memberView).not.toHaveProperty("inviteUrl");
    const tree = (await service.call("GET", "/workspaces/tree", { token: member.token })).body;
    expect(tree.organizations).toEqual([
      {
        id: orgId,
        name: "Acme",
        role: "member",
        ownerUsername: owner.username,
        teamsCount: 1,
        requestsCount: 0,
        versionHash: detail.versionHash,
        teams: [{ id: teamId, name: "Backend", workspaceId: teamWorkspaceId }],
      },
    ]);
  });

  it.each([
    ["an empty name", { name: "" }],
    ["a blank name", { name: "   " }],
    ["no name", {}],
  ])("refuses to create an organisation with %s", async (_name, body) => {
    const service = await TestService.start();
    const user = await service.registerConfirmed();
    const answer = await service.call("POST", "/organizations", { token: user.token, body });
    expect(answer.status).toBe(400);
    expect((await service.call("GET", "/organizations", { token: user.token })).body.organizations).toEqual([]);
  });

  it("stores names trimmed and renames", async () => {
    const { service, owner, orgId } = await organizationFixture();
    const renamed = await service.call("PATCH", `/organizations/${orgId}`, { token: owner.token, body: { name: "  Acme Labs " } });
    expect(renamed.body.organization.name).toBe("Acme Labs");
    expect((await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.name).toBe("Acme Labs");
  });
});

describe("invitations and join requests", () => {
  it.each([
    ["a new invitation link", "no-store", "POST", "/invite", "owner"],
    ["the owner's detail with the link", "no-store", "GET", "", "owner"],
    ["a member's detail", "no-store", "GET", "", "member"],
    ["the version hash", undefined, "GET", "/version", "owner"],
  ] as const)("answers %s with Cache-Control %s", async (_name, cacheControl, method, suffix, who) => {
    const fixture = await organizationFixture();
    const answer = await fixture.service.call(method, `/organizations/${fixture.orgId}${suffix}`, { token: fixture[who].token });
    expect(answer.status).toBe(200);
    expect(answer.headers["cache-control"]).toBe(cacheControl);
  });

  it("previews a link, and a revoked link is gone", async () => {
    const { service, owner, orgId, inviteToken } = await organizationFixture();
    const preview = await service.call("GET", `/public/invite?token=${encodeURIComponent(inviteToken)}`);
    expect(preview.body).toEqual({ organizationId: orgId, organizationName: "Acme", owner: { displayName: "Olga Dueña", username: owner.username } });
    await service.call("DELETE", `/organizations/${orgId}/invite`, { token: owner.token });
    expect((await service.call("GET", `/public/invite?token=${encodeURIComponent(inviteToken)}`)).status).toBe(404);
    expect((await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.hasInviteToken).toBe(false);
  });

  it.each([
    ["an unconfirmed user", false, "valid", 403, "Email not verified"],
    ["an unknown link", true, "unknown", 404, undefined],
    ["a current member", true, "member", 409, undefined],
  ])("refuses a join request from %s", async (_name, confirmed, kind, status, error) => {
    const fixture = await organizationFixture();
    const { service, orgId, inviteToken } = fixture;
    const user = kind === "member" ? fixture.member : confirmed ? await service.registerConfirmed() : await service.register();
    const answer = await service.call("POST", "/organizations/join", { token: user.token, body: { token: kind === "unknown" ? "nope" : inviteToken } });
    expect(answer.status).toBe(status);
    if (error) expect(answer.body).toEqual({ error });
    const detail = (await service.call("GET", `/organizations/${orgId}`, { token: fixture.owner.token })).body.organization;
    expect(detail.pendingJoins).toEqual([]);
  });

  it.each([
    ["approve", true],
    ["reject", false],
  ])("lets the owner %s a join request", async (decision, becomesMember) => {
    const { service, owner, outsider, orgId, inviteToken } = await organizationFixture();
    await service.call("POST", "/organizations/join", { token: outsider.token, body: { token: inviteToken } });
    const pending = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.pendingJoins;
    expect(pending).toEqual([expect.objectContaining({ userId: outsider.id, username: outsider.username, requestedAt: expect.any(String) })]);
    expect((await service.call("GET", "/organizations", { token: owner.token })).body.organizations[0].pendingJoinCount).toBe(1);
    const answer = await service.call("POST", `/organizations/${orgId}/join-requests/${outsider.id}/${decision}`, {
      token: owner.token,
      body: "{}",
      headers: json,
    });
    expect(answer.status).toBe(200);
    const detail = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization;
    expect(detail.pendingJoins).toEqual([]);
    expect(detail.availableMembers.some((m: { id: string }) => m.id === outsider.id)).toBe(becomesMember);
    const again = await service.call("POST", `/organizations/${orgId}/join-requests/${outsider.id}/${decision}`, { token: owner.token });
    expect(again.status).toBe(404);
  });
});

describe("teams, members and ownership", () => {
  it("refuses team members from outside the organisation", async () => {
    const { service, owner, outsider, orgId, teamId } = await organizationFixture();
    const answer = await service.call("PATCH", `/organizations/${orgId}/teams/${teamId}/members`, {
      token: owner.token,
      body: { memberIds: [owner.id, outsider.id] },
    });
    expect(answer.status).toBe(400);
    const team = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.teams[0];
    expect(team.members).toHaveLength(2);
  });

  it("transfers ownership to a member", async () => {
    const { service, owner, member, orgId } = await organizationFixture();
    const answer = await service.call("PATCH", `/organizations/${orgId}/transfer-owner`, { token: owner.token, body: { newOwnerId: member.id } });
    expect(answer.body).toMatchObject({ newOwnerUsername: member.username });
    const detail = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization;
    expect(detail).toMatchObject({ role: "member", ownerId: member.id });
    expect((await service.call("PATCH", `/organizations/${orgId}`, { token: owner.token, body: { name: "X" } })).status).toBe(403);
  });

  it.each([
    ["to the owner", (f: { owner: { id: string } }) => f.owner.id],
    ["to someone outside", (f: { outsider: { id: string } }) => f.outsider.id],
  ])("refuses a transfer %s", async (_name, pick) => {
    const fixture = await organizationFixture();
    const answer = await fixture.service.call("PATCH", `/organizations/${fixture.orgId}/transfer-owner`, {
      token: fixture.owner.token,
      body: { newOwnerId: pick(fixture) },
    });
    expect(answer.status).toBe(400);
  });

  it("removes a member from the organisation and from its teams", async () => {
    const { service, owner, member, orgId, teamWorkspaceId } = await organizationFixture();
    expect((await service.call("DELETE", `/organizations/${orgId}/members/${member.id}`, { token: owner.token })).status).toBe(200);
    expect((await service.call("GET", `/organizations/${orgId}`, { token: member.token })).status).toBe(404);
    expect((await service.call("GET", "/collections", { token: member.token, workspace: teamWorkspaceId })).status).toBe(404);
    expect(service.db.prepare("SELECT COUNT(*) AS n FROM team_members WHERE user_id = ?").get(member.id)).toEqual({ n: 0 });
    expect((await service.call("DELETE", `/organizations/${orgId}/members/${owner.id}`, { token: owner.token })).status).toBe(400);
  });

  it("lets a member leave but not the owner", async () => {
    const { service, owner, member, orgId } = await organizationFixture();
    expect((await service.call("POST", `/organizations/${orgId}/leave`, { token: owner.token, body: "{}", headers: json })).status).toBe(409);
    expect((await service.call("POST", `/organizations/${orgId}/leave`, { token: member.token, body: "{}", headers: json })).status).toBe(200);
    expect((await service.call("GET", "/organizations", { token: member.token })).body.organizations).toEqual([]);
  });
});

describe("cascades", () => {
  async function fillTeamWorkspace(fixture: Awaited<ReturnType<typeof organizationFixture>>) {
    const { service, member, teamWorkspaceId } = fixture;
    const collection = await service.call("POST", "/collections", {
      token: member.token,
      workspace: teamWorkspaceId,
      body: { name: "API", environments: [{ name: "dev", variables: {} }] },
    });
    await service.call("POST", `/collections/${collection.body.collection.id}/requests`, {
      token: member.token,
      workspace: teamWorkspaceId,
      body: { name: "Lista", method: "GET", url: "https://example.test" },
    });
  }

  const count = (service: TestService, table: string) =>
    (service.db.prepare(`SELECT COUNT(*) AS n FROM ${table}`).get() as { n: number }).n;

  it("deleting a team deletes its workspace and everything in it", async () => {
    const fixture = await organizationFixture();
    await fillTeamWorkspace(fixture);
    const { service, owner, teamId, orgId } = fixture;
    expect((await service.call("GET", "/organizations", { token: owner.token })).body.organizations[0].requestsCount).toBe(1);
    expect((await service.call("DELETE", `/teams/${teamId}`, { token: owner.token })).status).toBe(200);
    expect([count(service, "teams"), count(service, "collections"), count(service, "environments"), count(service, "requests")]).toEqual([0, 0, 0, 0]);
    expect(count(service, "workspaces")).toBe(3);
    expect((await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.teams).toEqual([]);
  });

  it("deleting an organisation deletes its members, requests, teams and their contents", async () => {
    const fixture = await organizationFixture();
    await fillTeamWorkspace(fixture);
    const { service, owner, outsider, orgId, inviteToken } = fixture;
    await service.call("POST", "/organizations/join", { token: outsider.token, body: { token: inviteToken } });
    expect((await service.call("DELETE", `/organizations/${orgId}`, { token: owner.token })).status).toBe(200);
    for (const table of ["organizations", "org_members", "join_requests", "teams", "team_members", "collections", "environments", "requests"]) {
      expect([table, count(service, table)]).toEqual([table, 0]);
    }
    expect(count(service, "users")).toBe(3);
  });
});

describe("version hash", () => {
  it("stays on reads and is the same in the tree, the detail, /version and the answer", async () => {
    const fixture = await organizationFixture();
    const { service, owner, orgId } = fixture;
    const before = await versionHash(fixture);
    await service.call("GET", `/organizations/${orgId}`, { token: owner.token });
    await service.call("GET", "/workspaces/tree", { token: owner.token });
    await service.call("GET", "/collections", { token: owner.token, workspace: fixture.teamWorkspaceId });
    expect(await versionHash(fixture)).toBe(before);
    const renamed = await service.call("PATCH", `/organizations/${orgId}`, { token: owner.token, body: { name: "Nuevo" } });
    expect(renamed.body.versionHash).not.toBe(before);
    expect(await versionHash(fixture)).toBe(renamed.body.versionHash);
    expect((await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization.versionHash).toBe(renamed.body.versionHash);
    expect((await service.call("GET", "/workspaces/tree", { token: owner.token })).body.organizations[0].versionHash).toBe(renamed.body.versionHash);
  });

  type Fixture = Awaited<ReturnType<typeof organizationFixture>>;
  type Change = (f: Fixture, collectionId: string, requestId: string) => Promise<unknown>;
  const ws = (f: Fixture) => ({ token: f.member.token, workspace: f.teamWorkspaceId });
  const changes: [string, Change][] = [
    ["a rename", (f) => f.service.call("PATCH", `/organizations/${f.orgId}`, { token: f.owner.token, body: { name: "B" } })],
    ["a new invitation", (f) => f.service.call("POST", `/organizations/${f.orgId}/invite`, { token: f.owner.token })],
    ["a revoked invitation", (f) => f.service.call("DELETE", `/organizations/${f.orgId}/invite`, { token: f.owner.token })],
    ["a join request", (f) => f.service.call("POST", "/organizations/join", { token: f.outsider.token, body: { token: f.inviteToken } })],
    ["a new team", (f) => f.service.call("POST", `/organizations/${f.orgId}/teams`, { token: f.owner.token, body: { name: "QA" } })],
    ["team members", (f) => f.service.call("PATCH", `/organizations/${f.orgId}/teams/${f.teamId}/members`, { token: f.owner.token, body: { memberIds: [f.owner.id] } })],
    ["a transfer", (f) => f.service.call("PATCH", `/organizations/${f.orgId}/transfer-owner`, { token: f.owner.token, body: { newOwnerId: f.member.id } })],
    ["a removed member", (f) => f.service.call("DELETE", `/organizations/${f.orgId}/members/${f.member.id}`, { token: f.owner.token })],
    ["a member leaving", (f) => f.service.call("POST", `/organizations/${f.orgId}/leave`, { token: f.member.token })],
    ["a team deletion", (f) => f.service.call("DELETE", `/teams/${f.teamId}`, { token: f.owner.token })],
    ["a new collection", (f) => f.service.call("POST", "/collections", { ...ws(f), body: { name: "Otra" } })],
    ["collection variables", (f, c) => f.service.call("PATCH", `/collections/${c}`, { ...ws(f), body: { variables: { a: 1 } } })],
    ["environments", (f, c) => f.service.call("PATCH", `/collections/${c}`, { ...ws(f), body: { environments: [] } })],
    ["a collection order", (f, c) => f.service.call("PATCH", "/collections/reorder", { ...ws(f), body: { orderedIds: [c] } })],
    ["a collection deletion", (f, c) => f.service.call("DELETE", `/collections/${c}`, ws(f))],
    ["a new request", (f, c) => f.service.call("POST", `/collections/${c}/requests`, { ...ws(f), body: { name: "R2" } })],
    ["a request edit", (f, c, r) => f.service.call("PATCH", `/collections/${c}/requests/${r}`, { ...ws(f), body: { url: "x" } })],
    ["a request order", (f, c, r) => f.service.call("PATCH", `/collections/${c}/requests/reorder`, { ...ws(f), body: { orderedIds: [r] } })],
    ["a request deletion", (f, c, r) => f.service.call("DELETE", `/collections/${c}/requests/${r}`, ws(f))],
  ];

  it.each(changes)("changes with %s", async (_name, change) => {
    const fixture = await organizationFixture();
    const { service } = fixture;
    const collection = await service.call("POST", "/collections", { ...ws(fixture), body: { name: "API" } });
    const collectionId = collection.body.collection.id;
    const request = await service.call("POST", `/collections/${collectionId}/requests`, { ...ws(fixture), body: { name: "R" } });
    const before = await versionHash(fixture);
    await change(fixture, collectionId, request.body.request.id);
    expect(await versionHash(fixture)).not.toBe(before);
  });
});

describe("authorisation", () => {
  type Fixture = Awaited<ReturnType<typeof organizationFixture>>;
  const ownerActions: [string, "GET" | "POST" | "PATCH" | "DELETE", (f: Fixture) => string, unknown][] = [
    ["rename", "PATCH", (f) => `/organizations/${f.orgId}`, { name: "Robada" }],
    ["delete", "DELETE", (f) => `/organizations/${f.orgId}`, undefined],
    ["create an invitation", "POST", (f) => `/organizations/${f.orgId}/invite`, {}],
    ["revoke the invitation", "DELETE", (f) => `/organizations/${f.orgId}/invite`, undefined],
    ["approve a request", "POST", (f) => `/organizations/${f.orgId}/join-requests/${f.outsider.id}/approve`, {}],
    ["reject a request", "POST", (f) => `/organizations/${f.orgId}/join-requests/${f.outsider.id}/reject`, {}],
    ["create a team", "POST", (f) => `/organizations/${f.orgId}/teams`, { name: "Intrusos" }],
    ["set team members", "PATCH", (f) => `/organizations/${f.orgId}/teams/${f.teamId}/members`, { memberIds: [] }],
    ["transfer ownership", "PATCH", (f) => `/organizations/${f.orgId}/transfer-owner`, { newOwnerId: "000000000000000000000000" }],
    ["remove a member", "DELETE", (f) => `/organizations/${f.orgId}/members/${f.owner.id}`, undefined],
    ["delete a team", "DELETE", (f) => `/teams/${f.teamId}`, undefined],
  ];
  const actors: [string, (f: Fixture) => string | undefined, number][] = [
    ["no session", () => undefined, 401],
    ["a user from outside", (f) => f.outsider.token, 404],
    ["a member", (f) => f.member.token, 403],
  ];
  const cases = ownerActions.flatMap(([action, method, path, body]) =>
    actors.map(([actor, token, status]) => [action, actor, method, path, body, token, status] as const),
  );

  it.each(cases)("refuses to %s for %s and changes nothing", async (_action, _actor, method, path, body, token, status) => {
    const fixture = await organizationFixture();
    const { service, owner, orgId, outsider, inviteToken } = fixture;
    await service.call("POST", "/organizations/join", { token: outsider.token, body: { token: inviteToken } });
    const before = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization;
    const answer = await service.call(method, path(fixture), { token: token(fixture), body });
    expect(answer.status).toBe(status);
    expect(answer.body).toEqual({ error: expect.any(String) });
    expect((await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body.organization).toEqual(before);
  });

  it.each([
    ["the detail", (f: Fixture) => `/organizations/${f.orgId}`],
    ["the version", (f: Fixture) => `/organizations/${f.orgId}/version`],
    ["leaving", (f: Fixture) => `/organizations/${f.orgId}/leave`],
  ])("answers %s as missing to a user from outside", async (_name, path) => {
    const fixture = await organizationFixture();
    const method = path(fixture).endsWith("/leave") ? "POST" : "GET";
    const answer = await fixture.service.call(method, path(fixture), { token: fixture.outsider.token });
    expect(answer).toEqual(expect.objectContaining({ status: 404, body: { error: "Organización no encontrada" } }));
  });
});
