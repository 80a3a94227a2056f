import type { TreeOrganization } from "@/shared/stores/workspace-tree";
import { methodPillClass } from "./method-pill-class";
import { pickTeamWorkspaceForNewCollection } from "./pick-team-workspace";
import { sortByPosition } from "./sort-by-position";

describe("sortByPosition", () => {
  it("orders by position, an absent one counting as 0, and breaks ties by id", () => {
    const list = [
      { id: "c", position: 1 },
      { id: "b", position: 0 },
      { id: "d" },
      { id: "a", position: 1 },
      { id: "e", position: -1 },
    ];
    expect(sortByPosition(list).map((item) => item.id)).toEqual(["e", "b", "d", "a", "c"]);
    expect(list.map((item) => item.id)).toEqual(["c", "b", "d", "a", "e"]);
  });
});

describe("pickTeamWorkspaceForNewCollection", () => {
  const organization = (workspaceIds: string[]): TreeOrganization => ({
    id: "o1",
    name: "Acme",
    role: "owner",
    ownerUsername: "eva",
    teamsCount: workspaceIds.length,
    requestsCount: 0,
    teams: workspaceIds.map((workspaceId, index) => ({ id: `t${index}`, name: `T${index}`, workspaceId })),
  });

  it.each([
    ["no teams", [], "ws-a", null],
    ["the only team, whatever is active", ["ws-a"], "ws-elsewhere", "ws-a"],
    ["the active one of two teams", ["ws-a", "ws-b"], "ws-b", "ws-b"],
    ["the first team when none of them is active", ["ws-a", "ws-b"], "ws-private", "ws-a"],
    ["the first team when no workspace is active", ["ws-a", "ws-b"], null, "ws-a"],
  ])("%s", (_case, workspaceIds, active, expected) => {
    expect(pickTeamWorkspaceForNewCollection(organization(workspaceIds), active)).toBe(expected);
  });
});

describe("methodPillClass", () => {
  it.each([
    ["GET", "emerald"],
    ["get", "emerald"],
    ["POST", "sky"],
    ["PUT", "amber"],
    ["PATCH", "violet"],
    ["DELETE", "red"],
    ["OPTIONS", "zinc"],
    ["HEAD", "zinc"],
  ])("%s is drawn in %s", (method, hue) => {
    expect(methodPillClass(method)).toContain(hue);
  });
});
