import { isJsonObject } from "@/shared/request/json-values";
import { readStoredRequest } from "@/shared/request/read-stored-request";
import type { StoredRequest } from "@/shared/request/request-types";

/** The `requests` of a list answer (an absent list is empty); null for a body that is no object. */
export function readRequestList(body: unknown): StoredRequest[] | null {
  if (!isJsonObject(body)) return null;
  const list = body.requests;
  if (!Array.isArray(list)) return [];
  return list.map(readStoredRequest).filter((request) => request !== null);
}
