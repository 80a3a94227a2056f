import { describe, expect, it } from "vitest";
import { isVersionExemptPath, orgIdFromPath } from "./version-paths";

const ORG = "65F0c0ffee0000000000aaaa";

describe("paths and the version check", () => {
  it.each([
    ["/auth/login", true],
    ["/auth/me", true],
    ["/public/invites/abc", true],
    ["/workspaces/tree", true],
    ["/organizations", true],
    ["/organizations/join", true],
    [`/organizations/${ORG}/version`, true],
    [`/organizations/${ORG}/version/`, false],
    ["/workspaces/tree/extra", false],
    ["/organizations/", false],
    [`/organizations/${ORG}`, false],
    ["/collections", false],
    ["/teams/65f0c0ffee0000000000bbbb", false],
    ["/authx", false],
  ])("%s is exempt: %s", (path, exempt) => {
    expect(isVersionExemptPath(path)).toBe(exempt);
  });

  it.each([
    [`/organizations/${ORG}`, ORG],
    [`/organizations/${ORG}/teams`, ORG],
    [`/organizations/${ORG}x`, null],
    ["/organizations/65f0c0ffee0000000000aaa", null],
    ["/organizations/join", null],
    [`/x/organizations/${ORG}`, null],
  ])("%s names organisation %s", (path, orgId) => {
    expect(orgIdFromPath(path)).toBe(orgId);
  });
});
