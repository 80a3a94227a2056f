import { isJsonObject } from "@/shared/request/json-values";
import { readStoredRequest } from "@/shared/request/read-stored-request";
import type { StoredRequest } from "@/shared/request/request-types";
import { requestCopyPayload } from "./copy-payloads";
import { failureOf, requestPath, requestsPath, sidebarCall, type SidebarCallAnswer } from "./sidebar-call";

/** Who acts, and in which workspace. */
export interface ActionScope {
  token: string;
  workspaceId: string;
}

export type ActionOutcome<T = object> = ({ ok: true } & T) | { ok: false; error: string };

/** The stored request, read from its collection. */
export async function readRequest(
  scope: ActionScope,
  collectionId: string,
  requestId: string,
): Promise<ActionOutcome<{ request: StoredRequest }>> {
  const answer = await sidebarCall(requestPath(collectionId, requestId), scope);
  const request = answer.ok && isJsonObject(answer.body) ? readStoredRequest(answer.body.request) : null;
  if (!request) return { ok: false, error: failureOf(answer, "No se pudo leer el request") };
  return { ok: true, request };
}

/** Creates a copy of the request, under the given name, in the collection. */
export function postRequestCopy(
  scope: ActionScope,
  collectionId: string,
  request: StoredRequest,
  name: string,
): Promise<SidebarCallAnswer> {
  return sidebarCall(requestsPath(collectionId), { ...scope, method: "POST", json: requestCopyPayload(request, name) });
}
