import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";
import { newToken } from "../lib/secrets.js";

export type OrgRole = "owner" | "member";

export interface OrganizationRow {
  id: string;
  name: string;
  invite_token: string | null;
  version_hash: string;
  created_at: string;
}

export interface MemberRow {
  id: string;
  username: string;
  first_name: string;
  last_name: string;
  email: string;
  role: OrgRole;
}

function freshHash(): string {
  return newId();
}

export function findOrganization(db: Db, orgId: string): OrganizationRow | null {
  return (db.prepare("SELECT * FROM organizations WHERE id = ?").get(orgId) as OrganizationRow | undefined) ?? null;
}

export function findOrganizationByInvite(db: Db, token: string): OrganizationRow | null {
  return (db.prepare("SELECT * FROM organizations WHERE invite_token = ?").get(token) as OrganizationRow | undefined) ?? null;
}

export function roleOf(db: Db, orgId: string, userId: string): OrgRole | null {
  const row = db.prepare("SELECT role FROM org_members WHERE org_id = ? AND user_id = ?").get(orgId, userId) as
    | { role: OrgRole }
    | undefined;
  return row?.role ?? null;
}

/** Every change inside an organisation gives it a new version hash, which the pages compare. */
export function touchOrganization(db: Db, orgId: string): string {
  const hash = freshHash();
  db.prepare("UPDATE organizations SET version_hash = ? WHERE id = ?").run(hash, orgId);
  return hash;
}

export function createOrganization(db: Db, name: string, ownerId: string): OrganizationRow {
  const id = newId();
  const now = nowIso();
  db.prepare("INSERT INTO organizations (id, name, version_hash, created_at) VALUES (?, ?, ?, ?)").run(id, name, freshHash(), now);
  db.prepare("INSERT INTO org_members (org_id, user_id, role, joined_at) VALUES (?, ?, 'owner', ?)").run(id, ownerId, now);
  return findOrganization(db, id)!;
}

export function renameOrganization(db: Db, orgId: string, name: string): void {
  db.prepare("UPDATE organizations SET name = ? WHERE id = ?").run(name, orgId);
}

export function deleteOrganization(db: Db, orgId: string): void {
  db.prepare("DELETE FROM organizations WHERE id = ?").run(orgId);
}

export function setInviteToken(db: Db, orgId: string, token: string | null): void {
  db.prepare("UPDATE organizations SET invite_token = ? WHERE id = ?").run(token, orgId);
}

export function newInviteToken(): string {
  return newToken();
}

export interface OrganizationListRow extends OrganizationRow {
  role: OrgRole;
  owner_username: string;
  teams_count: number;
  requests_count: number;
  pending_join_count: number;
}

/**
 * The user's organisations, oldest membership first, with the counts that the lists show. Every
 * count walks down from the organisation through indexes, so its cost follows that organisation's
 * data only.
 */
export function organizationsOfUser(db: Db, userId: string): OrganizationListRow[] {
  return db
    .prepare(
      `SELECT o.*, m.role AS role,
         (SELECT u.username FROM org_members om JOIN users u ON u.id = om.user_id
            WHERE om.org_id = o.id AND om.role = 'owner') AS owner_username,
         (SELECT COUNT(*) FROM teams t WHERE t.org_id = o.id) AS teams_count,
         (SELECT COUNT(*) FROM teams t JOIN workspaces w ON w.team_id = t.id
            JOIN collections c ON c.workspace_id = w.id JOIN requests r ON r.collection_id = c.id
            WHERE t.org_id = o.id) AS requests_count,
         (SELECT COUNT(*) FROM join_requests j WHERE j.org_id = o.id) AS pending_join_count
       FROM organizations o JOIN org_members m ON m.org_id = o.id AND m.user_id = ?
       ORDER BY m.joined_at, o.created_at, o.id`,
    )
    .all(userId) as OrganizationListRow[];
}

/** The fields that the organisation list and the workspace tree share. */
export function organizationSummary(row: OrganizationListRow) {
  return {
    id: row.id,
    name: row.name,
    role: row.role,
    ownerUsername: row.owner_username,
    teamsCount: row.teams_count,
    requestsCount: row.requests_count,
  };
}

export function membersOf(db: Db, orgId: string): MemberRow[] {
  return db
    .prepare(
      `SELECT u.id, u.username, u.first_name, u.last_name, u.email, m.role
       FROM org_members m JOIN users u ON u.id = m.user_id WHERE m.org_id = ?
       ORDER BY m.role = 'owner' DESC, m.joined_at, u.username`,
    )
    .all(orgId) as MemberRow[];
}

export function ownerOf(db: Db, orgId: string): MemberRow | null {
  return membersOf(db, orgId).find((member) => member.role === "owner") ?? null;
}

export function addMember(db: Db, orgId: string, userId: string): void {
  db.prepare("INSERT INTO org_members (org_id, user_id, role, joined_at) VALUES (?, ?, 'member', ?)").run(orgId, userId, nowIso());
}

/** Takes the user out of the organisation and out of each of its teams. */
export function removeMember(db: Db, orgId: string, userId: string): void {
  db.prepare("DELETE FROM team_members WHERE user_id = ? AND team_id IN (SELECT id FROM teams WHERE org_id = ?)").run(userId, orgId);
  db.prepare("DELETE FROM org_members WHERE org_id = ? AND user_id = ?").run(orgId, userId);
}

export function transferOwnership(db: Db, orgId: string, fromUserId: string, toUserId: string): void {
  db.prepare("UPDATE org_members SET role = 'member' WHERE org_id = ? AND user_id = ?").run(orgId, fromUserId);
  db.prepare("UPDATE org_members SET role = 'owner' WHERE org_id = ? AND user_id = ?").run(orgId, toUserId);
}

export interface JoinRequestRow {
  user_id: string;
  username: string;
  first_name: string;
  last_name: string;
  email: string;
  requested_at: string;
}

export function joinRequestsOf(db: Db, orgId: string): JoinRequestRow[] {
  return db
    .prepare(
      `SELECT j.user_id, u.username, u.first_name, u.last_name, u.email, j.requested_at
       FROM join_requests j JOIN users u ON u.id = j.user_id WHERE j.org_id = ? ORDER BY j.requested_at, u.username`,
    )
    .all(orgId) as JoinRequestRow[];
}

export function hasJoinRequest(db: Db, orgId: string, userId: string): boolean {
  return Boolean(db.prepare("SELECT 1 FROM join_requests WHERE org_id = ? AND user_id = ?").get(orgId, userId));
}

export function addJoinRequest(db: Db, orgId: string, userId: string): void {
  db.prepare("INSERT INTO join_requests (org_id, user_id, requested_at) VALUES (?, ?, ?)").run(orgId, userId, nowIso());
}

export function removeJoinRequest(db: Db, orgId: string, userId: string): void {
  db.prepare("DELETE FROM join_requests WHERE org_id = ? AND user_id = ?").run(orgId, userId);
}
