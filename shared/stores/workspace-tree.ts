/** "owner" unlocks the owner's actions in the sidebar and on the organisation page. */
export type OrgRole = "owner" | "member";

export interface PrivateWorkspace {
  id: string;
  label: string;
}

export interface TreeTeam {
  id: string;
  name: string;
  /** The team's one shared workspace. */
  workspaceId: string;
}

export interface TreeOrganization {
  id: string;
  name: string;
  role: OrgRole;
  ownerUsername: string;
  teamsCount: number;
  requestsCount: number;
  /** May be empty or absent: then no hash is known from the tree. */
  versionHash?: string;
  /** The organisation's teams that the user is a member of. */
  teams: TreeTeam[];
}

export interface WorkspaceTree {
  privateWorkspace: PrivateWorkspace;
  organizations: TreeOrganization[];
}

type Json = Record<string, unknown>;

function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isText(value: unknown): value is string {
  return typeof value === "string";
}

function countOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function parseTeam(value: unknown): TreeTeam | null {
  if (!isObject(value) || !isText(value.id) || !isText(value.workspaceId)) return null;
  return { id: value.id, name: isText(value.name) ? value.name : "", workspaceId: value.workspaceId };
}

function parseOrganization(value: unknown): TreeOrganization | null {
  if (!isObject(value) || !isText(value.id)) return null;
  const teams = Array.isArray(value.teams) ? value.teams.map(parseTeam) : [];
  if (teams.some((team) => team === null)) return null;
  const organization: TreeOrganization = {
    id: value.id,
    name: isText(value.name) ? value.name : "",
    role: value.role === "owner" ? "owner" : "member",
    ownerUsername: isText(value.ownerUsername) ? value.ownerUsername : "",
    teamsCount: countOf(value.teamsCount),
    requestsCount: countOf(value.requestsCount),
    teams: teams as TreeTeam[],
  };
  if (isText(value.versionHash)) organization.versionHash = value.versionHash;
  return organization;
}

/**
 * Reads the back end's answer to "GET /workspaces/tree". Null for anything that
 * is not a tree, an answer carrying an `error` field included.
 */
export function parseWorkspaceTree(body: unknown): WorkspaceTree | null {
  if (!isObject(body) || "error" in body) return null;
  const privateWorkspace = body.privateWorkspace;
  if (!isObject(privateWorkspace) || !isText(privateWorkspace.id)) return null;
  if (!Array.isArray(body.organizations)) return null;
  const organizations = body.organizations.map(parseOrganization);
  if (organizations.some((organization) => organization === null)) return null;
  return {
    privateWorkspace: {
      id: privateWorkspace.id,
      label: isText(privateWorkspace.label) ? privateWorkspace.label : "",
    },
    organizations: organizations as TreeOrganization[],
  };
}

/** The private workspace's id and every team's shared workspace id. */
export function workspaceIdsOfTree(tree: WorkspaceTree): Set<string> {
  const ids = new Set<string>([tree.privateWorkspace.id]);
  for (const organization of tree.organizations) {
    for (const team of organization.teams) ids.add(team.workspaceId);
  }
  return ids;
}

/**
 * The organisation that owns a team workspace: the first in tree order whose
 * teams include it. The private workspace and unknown workspaces give none.
 */
export function orgIdForWorkspace(tree: WorkspaceTree | null, workspaceId: string | null | undefined): string | null {
  if (!tree || !workspaceId || workspaceId === tree.privateWorkspace.id) return null;
  const owner = tree.organizations.find((organization) =>
    organization.teams.some((team) => team.workspaceId === workspaceId),
  );
  return owner?.id ?? null;
}
