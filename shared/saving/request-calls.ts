import { apiFetch } from "@/shared/api/api-fetch";
import { utf8ByteLength } from "@/shared/http/byte-size";
import { readJsonBody } from "@/shared/api/read-json-body";
import { isJsonObject } from "@/shared/request/json-values";
import { readStoredRequest } from "@/shared/request/read-stored-request";
import type { RequestPayload, StoredRequest } from "@/shared/request/request-types";

export interface CallScope {
  token: string;
  workspaceId: string;
}

export interface RequestCallAnswer {
  ok: boolean;
  status: number;
  /** The JSON body; null when it is not JSON. */
  body: unknown;
}

/** The largest stored request that the back end takes, as the bytes of its JSON. */
export const storedRequestLimitBytes = 10 * 1024 * 1024;

/** The back end's own refusal, given without sending what it would refuse. */
const tooLarge: RequestCallAnswer = { ok: false, status: 413, body: { error: "El cuerpo de la petición es demasiado grande" } };

async function sendJson(path: string, method: "POST" | "PATCH", scope: CallScope, body: unknown): Promise<RequestCallAnswer> {
  const text = JSON.stringify(body);
  if (utf8ByteLength(text) > storedRequestLimitBytes) return tooLarge;
  const response = await apiFetch(path, {
    method,
    token: scope.token,
    workspaceId: scope.workspaceId,
    headers: { "Content-Type": "application/json" },
    body: text,
  });
  return { ok: response.ok, status: response.status, body: await readJsonBody(response) };
}

const requestsPath = (collectionId: string) => `/collections/${encodeURIComponent(collectionId)}/requests`;
const requestPath = (collectionId: string, requestId: string) =>
  `${requestsPath(collectionId)}/${encodeURIComponent(requestId)}`;

/** Creates a request in the collection. Rejects only when the network fails. */
export function createRequest(scope: CallScope, collectionId: string, payload: RequestPayload): Promise<RequestCallAnswer> {
  return sendJson(requestsPath(collectionId), "POST", scope, payload);
}

/** Changes a stored request: the whole payload, or only its name. Rejects only when the network fails. */
export function updateRequest(
  scope: CallScope,
  collectionId: string,
  requestId: string,
  payload: RequestPayload | { name: string },
): Promise<RequestCallAnswer> {
  return sendJson(requestPath(collectionId, requestId), "PATCH", scope, payload);
}

/** The `request` record of an answer whole, or null when it lacks its id or collection id. */
export function answeredStoredRequest(body: unknown): StoredRequest | null {
  return isJsonObject(body) ? readStoredRequest(body.request) : null;
}

/** The `request` record of an answer, with the fields the saves read. */
export function answeredRequest(body: unknown): { id?: string; collectionId?: string } {
  const request = isJsonObject(body) ? body.request : undefined;
  if (!isJsonObject(request)) return {};
  return {
    id: typeof request.id === "string" && request.id !== "" ? request.id : undefined,
    collectionId: typeof request.collectionId === "string" && request.collectionId !== "" ? request.collectionId : undefined,
  };
}
