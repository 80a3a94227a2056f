import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";

export interface WorkspaceAccess {
  workspaceId: string;
  /** The organisation whose team owns the workspace; null for a private workspace. */
  orgId: string | null;
}

export function createPrivateWorkspace(db: Db, userId: string): string {
  const id = newId();
  db.prepare("INSERT INTO workspaces (id, owner_user_id, created_at) VALUES (?, ?, ?)").run(id, userId, nowIso());
  return id;
}

export function privateWorkspaceOf(db: Db, userId: string): string | null {
  const row = db.prepare("SELECT id FROM workspaces WHERE owner_user_id = ?").get(userId) as { id: string } | undefined;
  return row?.id ?? null;
}

/**
 * The workspace when the user may work in it: their own private one, or the workspace of a team
 * they belong to inside an organisation they belong to.
 */
export function accessibleWorkspace(db: Db, workspaceId: string, userId: string): WorkspaceAccess | null {
  const row = db
    .prepare(
      `SELECT w.id AS workspace_id, t.org_id AS org_id FROM workspaces w
       LEFT JOIN teams t ON t.id = w.team_id
       WHERE w.id = ? AND (
         w.owner_user_id = ?
         OR EXISTS (SELECT 1 FROM team_members tm JOIN org_members om ON om.org_id = t.org_id AND om.user_id = tm.user_id
                    WHERE tm.team_id = t.id AND tm.user_id = ?))`,
    )
    .get(workspaceId, userId, userId) as { workspace_id: string; org_id: string | null } | undefined;
  return row ? { workspaceId: row.workspace_id, orgId: row.org_id } : null;
}
