import type { OrgRole, TreeOrganization } from "@/shared/stores/workspace-tree";

/** An organisation as the list shows it: the tree's label fields plus the owner's waiting join requests. */
export interface OrganizationSummary
  extends Pick<TreeOrganization, "id" | "name" | "role" | "ownerUsername" | "teamsCount" | "requestsCount"> {
  pendingJoinCount: number;
}

export interface OrgTeam {
  id: string;
  name: string;
  /** User ids of the members assigned to the team. */
  members: { id: string }[];
  canDeleteTeam: boolean;
}

export interface OrgMember {
  id: string;
  username: string;
  firstName: string;
  lastName: string;
  email: string;
  label: string;
}

export interface JoinRequest {
  userId: string;
  username: string;
  firstName: string;
  lastName: string;
  email: string;
  requestedAt: string;
}

/**
 * The signed-in user's role as the detail names it. Only "owner" and "member" unlock blocks of their own;
 * every other role the back end may grant sees no more than the way out.
 */
export type DetailRole = OrgRole | "other";

export interface OrganizationDetail {
  id: string;
  name: string;
  role: DetailRole;
  ownerId?: string;
  versionHash: string;
  hasInviteToken: boolean;
  inviteUrl?: string;
  teams: OrgTeam[];
  availableMembers: OrgMember[];
  pendingJoins: JoinRequest[];
}

type Json = Record<string, unknown>;

function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** The list shows every role that is not the owner's as a member's. */
function listRole(value: unknown): OrgRole {
  return value === "owner" ? "owner" : "member";
}

function detailRole(value: unknown): DetailRole {
  return value === "owner" || value === "member" ? value : "other";
}

/** Items of a list that are objects with a text `key`, each read by `read`. */
function listOf<T>(value: unknown, key: string, read: (item: Json) => T): T[] {
  if (!Array.isArray(value)) return [];
  return value.filter((item): item is Json => isObject(item) && typeof item[key] === "string").map(read);
}

function readSummary(item: Json): OrganizationSummary {
  return {
    id: text(item.id),
    name: text(item.name),
    role: listRole(item.role),
    ownerUsername: text(item.ownerUsername),
    teamsCount: count(item.teamsCount),
    requestsCount: count(item.requestsCount),
    pendingJoinCount: count(item.pendingJoinCount),
  };
}

function readTeam(item: Json): OrgTeam {
  return {
    id: text(item.id),
    name: text(item.name),
    members: listOf(item.members, "id", (member) => ({ id: text(member.id) })),
    canDeleteTeam: item.canDeleteTeam === true,
  };
}

function readPerson(item: Json) {
  return {
    username: text(item.username),
    firstName: text(item.firstName),
    lastName: text(item.lastName),
    email: text(item.email),
  };
}

function readMember(item: Json): OrgMember {
  return { id: text(item.id), ...readPerson(item), label: text(item.label) };
}

function readJoinRequest(item: Json): JoinRequest {
  return { userId: text(item.userId), ...readPerson(item), requestedAt: text(item.requestedAt) };
}

/** The `organizations` of the list answer; absent or not a list gives an empty list. */
export function parseOrganizationList(body: unknown): OrganizationSummary[] {
  return isObject(body) ? listOf(body.organizations, "id", readSummary) : [];
}

/** The `organization` of the detail answer, or null when the answer holds none. */
export function parseOrganizationDetail(body: unknown): OrganizationDetail | null {
  if (!isObject(body) || !isObject(body.organization) || typeof body.organization.id !== "string") return null;
  const item = body.organization;
  const detail: OrganizationDetail = {
    id: item.id as string,
    name: text(item.name),
    role: detailRole(item.role),
    versionHash: text(item.versionHash),
    hasInviteToken: item.hasInviteToken === true,
    teams: listOf(item.teams, "id", readTeam),
    availableMembers: listOf(item.availableMembers, "id", readMember),
    pendingJoins: listOf(item.pendingJoins, "userId", readJoinRequest),
  };
  if (typeof item.ownerId === "string") detail.ownerId = item.ownerId;
  if (typeof item.inviteUrl === "string" && item.inviteUrl !== "") detail.inviteUrl = item.inviteUrl;
  return detail;
}

/** The id of the created organisation in the creation answer, when it carries one. */
export function createdOrganizationId(body: unknown): string | null {
  if (!isObject(body) || !isObject(body.organization)) return null;
  return typeof body.organization.id === "string" ? body.organization.id : null;
}

/** The new owner's user name in the transfer answer, when it carries one. */
export function newOwnerUsername(body: unknown): string | null {
  return isObject(body) && typeof body.newOwnerUsername === "string" && body.newOwnerUsername !== ""
    ? body.newOwnerUsername
    : null;
}
