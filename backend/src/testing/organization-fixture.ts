import { TestService, type TestUser } from "./test-app.js";

export interface OrganizationFixture {
  service: TestService;
  owner: TestUser;
  member: TestUser;
  outsider: TestUser;
  orgId: string;
  teamId: string;
  teamWorkspaceId: string;
  inviteToken: string;
}

/**
 * An organisation with its owner, one approved member who is in its team "Backend", and a
 * confirmed user from outside.
 */
export async function organizationFixture(): Promise<OrganizationFixture> {
  const service = await TestService.start();
  const owner = await service.registerConfirmed({ firstName: "Olga", lastName: "Dueña" });
  const member = await service.registerConfirmed();
  const outsider = await service.registerConfirmed();
  const orgId = (await service.call("POST", "/organizations", { token: owner.token, body: { name: "Acme" } })).body.organization.id;
  const invite = await service.call("POST", `/organizations/${orgId}/invite`, { token: owner.token, body: {} });
  const inviteToken = new URL(invite.body.inviteUrl).searchParams.get("token")!;
  await service.call("POST", "/organizations/join", { token: member.token, body: { token: inviteToken } });
  await service.call("POST", `/organizations/${orgId}/join-requests/${member.id}/approve`, { token: owner.token, body: "{}", headers: json });
  const team = await service.call("POST", `/organizations/${orgId}/teams`, { token: owner.token, body: { name: "Backend" } });
  const teamId = team.body.team.id;
  await service.call("PATCH", `/organizations/${orgId}/teams/${teamId}/members`, {
    token: owner.token,
    body: { memberIds: [owner.id, member.id] },
  });
  return { service, owner, member, outsider, orgId, teamId, teamWorkspaceId: team.body.team.workspaceId, inviteToken };
}

export const json = { "content-type": "application/json" };

export async function versionHash(fixture: OrganizationFixture): Promise<string> {
  return (await fixture.service.call("GET", `/organizations/${fixture.orgId}/version`, { token: fixture.owner.token })).body.versionHash;
}
