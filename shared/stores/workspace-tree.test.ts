import { describe, expect, it } from "vitest";
import { orgIdForWorkspace, parseWorkspaceTree, workspaceIdsOfTree } from "./workspace-tree";

const answer = {
  privateWorkspace: { id: "ws-private", label: "Mi espacio" },
  organizations: [
    { id: "org-a", name: "A", role: "owner", ownerUsername: "ana", teams: [{ id: "t1", name: "Core", workspaceId: "ws-1" }] },
    {
      id: "org-b",
      name: "B",
      role: "member",
      ownerUsername: "bob",
      teamsCount: 2,
      requestsCount: 5,
      versionHash: "h",
      teams: [
        { id: "t2", name: "Ops", workspaceId: "ws-2" },
        { id: "t3", name: "Dup", workspaceId: "ws-1" },
      ],
    },
  ],
};

describe("the workspace tree", () => {
  it("reads the back end's answer, with absent counts as 0", () => {
    const tree = parseWorkspaceTree(answer);
    expect(tree?.organizations[0]).toMatchObject({ teamsCount: 0, requestsCount: 0 });
    expect(tree?.organizations[0]).not.toHaveProperty("versionHash");
    expect(tree?.organizations[1]).toMatchObject({ teamsCount: 2, versionHash: "h" });
  });

  it.each([
    ["an error answer", { error: "No autorizado" }],
    ["no private workspace", { organizations: [] }],
    ["organisations that are not a list", { ...answer, organizations: {} }],
    ["a team without a workspace", { ...answer, organizations: [{ id: "o", teams: [{ id: "t" }] }] }],
    ["no object", "tree"],
  ])("rejects %s", (_label, body) => {
    expect(parseWorkspaceTree(body)).toBeNull();
  });

  it("lists the private workspace and every team's workspace", () => {
    const tree = parseWorkspaceTree(answer);
    expect(tree && [...workspaceIdsOfTree(tree)].sort()).toEqual(["ws-1", "ws-2", "ws-private"]);
  });

  it.each([
    ["a team workspace, first owner in tree order", "ws-1", "org-a"],
    ["a team workspace of the second organisation", "ws-2", "org-b"],
    ["the private workspace", "ws-private", null],
    ["an unknown workspace", "ws-x", null],
    ["no workspace", undefined, null],
  ])("finds the organisation of %s", (_label, workspaceId, expected) => {
    expect(orgIdForWorkspace(parseWorkspaceTree(answer), workspaceId)).toBe(expected);
  });
});
