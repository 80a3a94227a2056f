import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";

export type VariableMap = Record<string, unknown>;

export interface EnvironmentInput {
  id?: string;
  name: string;
  variables: VariableMap;
}

export interface CollectionInput {
  name: string;
  tags?: unknown[];
  variables?: VariableMap;
  environments?: EnvironmentInput[];
}

interface CollectionRow {
  id: string;
  workspace_id: string;
  name: string;
  tags: string;
  variables: string;
  position: number;
  created_at: string;
  updated_at: string;
}

function summary(row: CollectionRow) {
  return { id: row.id, name: row.name, position: row.position, createdAt: row.created_at, updatedAt: row.updated_at };
}

export function listCollections(db: Db, workspaceId: string) {
  const rows = db.prepare("SELECT * FROM collections WHERE workspace_id = ? ORDER BY position, created_at").all(workspaceId) as CollectionRow[];
  return rows.map(summary);
}

function environmentsOf(db: Db, collectionId: string) {
  const rows = db
    .prepare("SELECT id, name, variables FROM environments WHERE collection_id = ? ORDER BY position")
    .all(collectionId) as { id: string; name: string; variables: string }[];
  return rows.map((row) => ({ id: row.id, name: row.name, variables: JSON.parse(row.variables) as VariableMap }));
}

/** The collection when it lies in the given workspace. */
export function findCollection(db: Db, workspaceId: string, collectionId: string) {
  const row = db.prepare("SELECT * FROM collections WHERE id = ? AND workspace_id = ?").get(collectionId, workspaceId) as
    | CollectionRow
    | undefined;
  if (!row) return null;
  return {
    ...summary(row),
    tags: JSON.parse(row.tags) as unknown[],
    variables: JSON.parse(row.variables) as VariableMap,
    environments: environmentsOf(db, row.id),
  };
}

export function createCollection(db: Db, workspaceId: string, input: CollectionInput): string {
  const id = newId();
  const now = nowIso();
  const { next } = db.prepare("SELECT COALESCE(MAX(position) + 1, 0) AS next FROM collections WHERE workspace_id = ?").get(workspaceId) as {
    next: number;
  };
  db.prepare(
    "INSERT INTO collections (id, workspace_id, name, tags, variables, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
  ).run(id, workspaceId, input.name, JSON.stringify(input.tags ?? []), JSON.stringify(input.variables ?? {}), next, now, now);
  replaceEnvironments(db, id, (input.environments ?? []).map(({ name, variables }) => ({ name, variables })));
  return id;
}

export function updateCollection(db: Db, collectionId: string, patch: Partial<CollectionInput>): void {
  const sets: string[] = [];
  const values: unknown[] = [];
  if (patch.name !== undefined) sets.push("name = ?") && values.push(patch.name);
  if (patch.tags !== undefined) sets.push("tags = ?") && values.push(JSON.stringify(patch.tags));
  if (patch.variables !== undefined) sets.push("variables = ?") && values.push(JSON.stringify(patch.variables));
  sets.push("updated_at = ?");
  values.push(nowIso(), collectionId);
  db.prepare(`UPDATE collections SET ${sets.join(", ")} WHERE id = ?`).run(...values);
  if (patch.environments !== undefined) replaceEnvironments(db, collectionId, patch.environments);
}

/**
 * Makes the list the collection's environments: entries with a known id keep it, entries without
 * one are created, and environments missing from the list are deleted.
 */
function replaceEnvironments(db: Db, collectionId: string, environments: EnvironmentInput[]): void {
  const existing = new Set(environmentsOf(db, collectionId).map((environment) => environment.id));
  const kept = new Set<string>();
  const update = db.prepare("UPDATE environments SET name = ?, variables = ?, position = ? WHERE id = ?");
  const insert = db.prepare("INSERT INTO environments (id, collection_id, name, variables, position) VALUES (?, ?, ?, ?, ?)");
  environments.forEach((environment, position) => {
    const variables = JSON.stringify(environment.variables);
    if (environment.id && existing.has(environment.id) && !kept.has(environment.id)) {
      kept.add(environment.id);
      update.run(environment.name, variables, position, environment.id);
    } else {
      insert.run(newId(), collectionId, environment.name, variables, position);
    }
  });
  const remove = db.prepare("DELETE FROM environments WHERE id = ?");
  for (const id of existing) if (!kept.has(id)) remove.run(id);
}

export function deleteCollection(db: Db, collectionId: string): void {
  db.prepare("DELETE FROM collections WHERE id = ?").run(collectionId);
}

export function reorderCollections(db: Db, orderedIds: readonly string[]): void {
  const update = db.prepare("UPDATE collections SET position = ? WHERE id = ?");
  orderedIds.forEach((id, position) => update.run(position, id));
}
