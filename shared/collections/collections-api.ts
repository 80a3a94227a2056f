import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import { isJsonObject } from "@/shared/request/json-values";
import { readStoredRequest } from "@/shared/request/read-stored-request";
import type { StoredRequest } from "@/shared/request/request-types";
import type { CollectionDetail, CollectionSummary } from "./collection-types";
import { readCollectionDetail, readCollectionSummaries } from "./read-collections";
import { reactToMissingData } from "./sync-reaction";

/** Who calls: the session and the workspace whose collections the call concerns. */
export interface CollectionScope {
  token: string;
  workspaceId: string;
}

export type CallOutcome<T> = { ok: true; value: T } | { ok: false; message: string };

export interface EnvironmentPayload {
  id?: string;
  name: string;
  variables: unknown;
}

/**
 * One back-end call of the collection view. A 404 means another member changed or
 * removed the data, so the sync reaction runs before the caller sees the failure;
 * a network failure reads as a failure with the caller's fixed text.
 */
async function collectionCall<T>(
  path: string,
  scope: CollectionScope,
  init: { method?: string; body?: unknown },
  fallback: string,
  read: (body: unknown) => T,
): Promise<CallOutcome<T>> {
  let response: Response;
  try {
    response = await apiFetch(path, {
      token: scope.token,
      workspaceId: scope.workspaceId,
      method: init.method ?? "GET",
      ...(init.body === undefined ? {} : { body: JSON.stringify(init.body) }),
    });
  } catch {
    return { ok: false, message: fallback };
  }
  const body = await readJsonBody(response);
  if (!response.ok) {
    if (response.status === 404) reactToMissingData();
    return { ok: false, message: apiErrorText(body, fallback) };
  }
  return { ok: true, value: read(body) };
}

const readNothing = (): null => null;

export function fetchCollections(scope: CollectionScope): Promise<CallOutcome<CollectionSummary[]>> {
  return collectionCall("/collections", scope, {}, "No se pudieron cargar las colecciones", readCollectionSummaries);
}

export function fetchCollection(scope: CollectionScope, collectionId: string): Promise<CallOutcome<CollectionDetail | null>> {
  return collectionCall(`/collections/${collectionId}`, scope, {}, "No se pudo cargar la colección", readCollectionDetail);
}

export function fetchCollectionRequest(
  scope: CollectionScope,
  collectionId: string,
  requestId: string,
): Promise<CallOutcome<StoredRequest | null>> {
  return collectionCall(`/collections/${collectionId}/requests/${requestId}`, scope, {}, "No se pudo cargar el request", (body) =>
    isJsonObject(body) ? readStoredRequest(body.request) : null,
  );
}

export function saveCollectionVariables(
  scope: CollectionScope,
  collectionId: string,
  variables: unknown,
): Promise<CallOutcome<null>> {
  return collectionCall(`/collections/${collectionId}`, scope, { method: "PATCH", body: { variables } }, "No se pudo guardar", readNothing);
}

export function saveCollectionEnvironments(
  scope: CollectionScope,
  collectionId: string,
  environments: EnvironmentPayload[],
): Promise<CallOutcome<null>> {
  return collectionCall(
    `/collections/${collectionId}`,
    scope,
    { method: "PATCH", body: { environments } },
    "No se pudieron guardar los ambientes",
    readNothing,
  );
}

export function removeCollection(scope: CollectionScope, collectionId: string): Promise<CallOutcome<null>> {
  return collectionCall(`/collections/${collectionId}`, scope, { method: "DELETE" }, "No se pudo eliminar la colección", readNothing);
}
