import type { TreeOrganization } from "@/shared/stores/workspace-tree";

/**
 * The team workspace an organisation's "+" creates its collection in: the only team's, else the
 * active one when it is one of the organisation's teams, else the first team's; none without teams.
 */
export function pickTeamWorkspaceForNewCollection(
  organization: TreeOrganization,
  activeWorkspaceId: string | null,
): string | null {
  const { teams } = organization;
  if (teams.length > 1) {
    const active = teams.find((team) => team.workspaceId === activeWorkspaceId);
    if (active) return active.workspaceId;
  }
  return teams[0]?.workspaceId ?? null;
}
