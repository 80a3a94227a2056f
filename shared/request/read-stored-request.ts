import { isJsonObject, textOr } from "./json-values";
import type { KeyValueRow, RequestAuth, RequestBody, StoredRequest } from "./request-types";

function readRows(value: unknown): KeyValueRow[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(isJsonObject)
    .map((row) => ({ key: textOr(row.key, ""), value: textOr(row.value, ""), active: row.active !== false }));
}

function readBody(value: unknown): RequestBody | undefined {
  if (!isJsonObject(value)) return undefined;
  return {
    mode: textOr(value.mode, "none"),
    content: textOr(value.content, ""),
    meta: isJsonObject(value.meta) ? value.meta : {},
  };
}

function readAuth(value: unknown): RequestAuth | undefined {
  if (!isJsonObject(value)) return undefined;
  return { type: textOr(value.type, "none"), config: isJsonObject(value.config) ? value.config : {} };
}

/**
 * A request object of a back-end answer as a `StoredRequest`; null when it lacks its id or
 * collection id. Missing or malformed parts read as their empty forms.
 */
export function readStoredRequest(value: unknown): StoredRequest | null {
  if (!isJsonObject(value) || typeof value.id !== "string" || typeof value.collectionId !== "string") return null;
  const request: StoredRequest = {
    id: value.id,
    collectionId: value.collectionId,
    name: textOr(value.name, ""),
    method: textOr(value.method, "GET"),
    url: textOr(value.url, ""),
    headers: readRows(value.headers),
    queryParams: readRows(value.queryParams),
  };
  const body = readBody(value.body);
  if (body) request.body = body;
  const auth = readAuth(value.auth);
  if (auth) request.auth = auth;
  if (typeof value.environmentId === "string" || value.environmentId === null) request.environmentId = value.environmentId;
  if (typeof value.tests === "string") request.tests = value.tests;
  if (typeof value.position === "number") request.position = value.position;
  return request;
}
