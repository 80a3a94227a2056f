import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";

export interface KeyValueRow {
  key: string;
  value: string;
  active?: boolean;
}

export interface RequestBody {
  mode: string;
  content: string;
  meta: Record<string, unknown>;
}

export interface RequestAuth {
  type: string;
  config: Record<string, unknown>;
}

export interface RequestFields {
  name: string;
  method: string;
  url: string;
  headers: KeyValueRow[];
  queryParams: KeyValueRow[];
  body: RequestBody;
  auth: RequestAuth;
  environmentId: string | null;
  tests: string;
}

interface RequestRow {
  id: string;
  collection_id: string;
  name: string;
  method: string;
  url: string;
  headers: string;
  query_params: string;
  body: string;
  auth: string;
  environment_id: string | null;
  tests: string;
  position: number;
  created_at: string;
  updated_at: string;
}

export const emptyRequest: RequestFields = {
  name: "",
  method: "GET",
  url: "",
  headers: [],
  queryParams: [],
  body: { mode: "none", content: "", meta: {} },
  auth: { type: "none", config: {} },
  environmentId: null,
  tests: "",
};

function storedRequest(row: RequestRow) {
  return {
    id: row.id,
    collectionId: row.collection_id,
    name: row.name,
    method: row.method,
    url: row.url,
    headers: JSON.parse(row.headers) as KeyValueRow[],
    queryParams: JSON.parse(row.query_params) as KeyValueRow[],
    body: JSON.parse(row.body) as RequestBody,
    auth: JSON.parse(row.auth) as RequestAuth,
    environmentId: row.environment_id,
    tests: row.tests,
    position: row.position,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
  };
}

export type StoredRequest = ReturnType<typeof storedRequest>;

export function listRequests(db: Db, collectionId: string): StoredRequest[] {
  const rows = db.prepare("SELECT * FROM requests WHERE collection_id = ? ORDER BY position, created_at").all(collectionId) as RequestRow[];
  return rows.map(storedRequest);
}

export function findRequest(db: Db, collectionId: string, requestId: string): StoredRequest | null {
  const row = db.prepare("SELECT * FROM requests WHERE id = ? AND collection_id = ?").get(requestId, collectionId) as RequestRow | undefined;
  return row ? storedRequest(row) : null;
}

function columnValues(fields: RequestFields): unknown[] {
  return [
    fields.name,
    fields.method,
    fields.url,
    JSON.stringify(fields.headers),
    JSON.stringify(fields.queryParams),
    JSON.stringify(fields.body),
    JSON.stringify(fields.auth),
    fields.environmentId,
    fields.tests,
  ];
}

export function createRequest(db: Db, collectionId: string, fields: RequestFields): StoredRequest {
  const id = newId();
  const now = nowIso();
  const { next } = db.prepare("SELECT COALESCE(MAX(position) + 1, 0) AS next FROM requests WHERE collection_id = ?").get(collectionId) as {
    next: number;
  };
  db.prepare(
    `INSERT INTO requests (name, method, url, headers, query_params, body, auth, environment_id, tests, id, collection_id, position, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(...columnValues(fields), id, collectionId, next, now, now);
  return findRequest(db, collectionId, id)!;
}

export function replaceRequest(db: Db, collectionId: string, requestId: string, fields: RequestFields): StoredRequest {
  db.prepare(
    `UPDATE requests SET name = ?, method = ?, url = ?, headers = ?, query_params = ?, body = ?, auth = ?, environment_id = ?, tests = ?,
       updated_at = ? WHERE id = ?`,
  ).run(...columnValues(fields), nowIso(), requestId);
  return findRequest(db, collectionId, requestId)!;
}

export function deleteRequest(db: Db, requestId: string): void {
  db.prepare("DELETE FROM requests WHERE id = ?").run(requestId);
}

export function reorderRequests(db: Db, orderedIds: readonly string[]): void {
  const update = db.prepare("UPDATE requests SET position = ? WHERE id = ?");
  orderedIds.forEach((id, position) => update.run(position, id));
}
