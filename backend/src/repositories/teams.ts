import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";

export interface TeamRow {
  id: string;
  org_id: string;
  name: string;
  workspace_id: string;
}

const teamColumns = "t.id, t.org_id, t.name, w.id AS workspace_id";

export function findTeam(db: Db, teamId: string): TeamRow | null {
  const row = db.prepare(`SELECT ${teamColumns} FROM teams t JOIN workspaces w ON w.team_id = t.id WHERE t.id = ?`).get(teamId);
  return (row as TeamRow | undefined) ?? null;
}

export function teamsOf(db: Db, orgId: string): TeamRow[] {
  return db
    .prepare(`SELECT ${teamColumns} FROM teams t JOIN workspaces w ON w.team_id = t.id WHERE t.org_id = ? ORDER BY t.created_at, t.id`)
    .all(orgId) as TeamRow[];
}

export function teamsOfUser(db: Db, orgId: string, userId: string): TeamRow[] {
  return db
    .prepare(
      `SELECT ${teamColumns} FROM teams t JOIN workspaces w ON w.team_id = t.id
       JOIN team_members tm ON tm.team_id = t.id AND tm.user_id = ?
       WHERE t.org_id = ? ORDER BY t.created_at, t.id`,
    )
    .all(userId, orgId) as TeamRow[];
}

export function teamMemberIds(db: Db, teamId: string): string[] {
  const rows = db.prepare("SELECT user_id FROM team_members WHERE team_id = ? ORDER BY rowid").all(teamId) as { user_id: string }[];
  return rows.map((row) => row.user_id);
}

/** A team always comes with its shared workspace. */
export function createTeam(db: Db, orgId: string, name: string, firstMemberId: string): TeamRow {
  const id = newId();
  const now = nowIso();
  db.prepare("INSERT INTO teams (id, org_id, name, created_at) VALUES (?, ?, ?, ?)").run(id, orgId, name, now);
  db.prepare("INSERT INTO workspaces (id, team_id, created_at) VALUES (?, ?, ?)").run(newId(), id, now);
  db.prepare("INSERT INTO team_members (team_id, user_id) VALUES (?, ?)").run(id, firstMemberId);
  return findTeam(db, id)!;
}

export function setTeamMembers(db: Db, teamId: string, userIds: readonly string[]): void {
  db.prepare("DELETE FROM team_members WHERE team_id = ?").run(teamId);
  const insert = db.prepare("INSERT OR IGNORE INTO team_members (team_id, user_id) VALUES (?, ?)");
  for (const userId of userIds) insert.run(teamId, userId);
}

export function deleteTeam(db: Db, teamId: string): void {
  db.prepare("DELETE FROM teams WHERE id = ?").run(teamId);
}
