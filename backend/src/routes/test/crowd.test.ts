import { describe, expect, it } from "vitest";
import { TestService } from "../../testing/test-app.js";
import { crowdPassword } from "./index.js";

async function ownerWithOrganization(options: { exposeOutbox: boolean }) {
  const service = await TestService.start(options);
  const owner = await service.registerConfirmed();
  const orgId = (await service.call("POST", "/organizations", { token: owner.token, body: { name: "Multitud" } })).body.organization.id;
  return { service, owner, orgId };
}

describe("POST /test/organizations/:orgId/crowd", () => {
  it("fills the organisation with confirmed members and join requests in the order made, who can sign in", async () => {
    const { service, owner, orgId } = await ownerWithOrganization({ exposeOutbox: true });
    const before = (await service.call("GET", `/organizations/${orgId}/version`, { token: owner.token })).body.versionHash;

    const seeded = await service.call("POST", `/test/organizations/${orgId}/crowd`, { body: { members: 12, joinRequests: 15 } });
    expect(seeded.status).toBe(200);

    const { organization } = (await service.call("GET", `/organizations/${orgId}`, { token: owner.token })).body;
    expect(organization.versionHash).not.toBe(before);
    expect(organization.availableMembers.slice(1).map((member: { id: string }) => member.id)).toEqual(seeded.body.members.map((member: { id: string }) => member.id));
    expect(organization.pendingJoins.map((join: { userId: string }) => join.userId)).toEqual(seeded.body.joinRequests.map((join: { id: string }) => join.id));
    const last = seeded.body.joinRequests.at(-1);
    const login = await service.call("POST", "/auth/login", { body: { email: `${last.username}@example.test`, password: crowdPassword } });
    expect(login.status).toBe(200);
    expect(login.body.user.emailVerifiedAt).not.toBeNull();
  });

  it.each([
    ["an unknown organisation", true, "ffffffffffffffffffffffff", 404],
    ["a service that serves no test routes", false, null, 404],
  ])("answers 404 for %s", async (_case, exposeOutbox, otherOrg, status) => {
    const { service, orgId } = await ownerWithOrganization({ exposeOutbox });
    const answer = await service.call("POST", `/test/organizations/${otherOrg ?? orgId}/crowd`, { body: { members: 1, joinRequests: 1 } });
    expect(answer.status).toBe(status);
  });
});
