import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import { isJsonObject } from "@/shared/request/json-values";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";

/** The session's token at the moment an action runs; without one the actions do nothing. */
export const sessionToken = (): string | null => useAuthSessionStore.getState().token;

export interface SidebarCallAnswer {
  ok: boolean;
  /** The JSON body; null when there is none or it does not parse. */
  body: unknown;
}

export interface SidebarCallOptions {
  token: string;
  /** Sent as "X-Workspace-Id"; absent for calls about a team itself. */
  workspaceId?: string;
  method?: "GET" | "POST" | "DELETE";
  /** Sent as JSON. */
  json?: unknown;
}

/**
 * One back-end call of a sidebar action. A network failure reads as a failed answer without
 * a body, so every caller falls back to its own fixed text. Unlike the collection view, the
 * sidebar does not treat a 404 as another member's change.
 */
export async function sidebarCall(path: string, options: SidebarCallOptions): Promise<SidebarCallAnswer> {
  const { token, workspaceId, method = "GET", json } = options;
  try {
    const response = await apiFetch(path, {
      token,
      method,
      ...(workspaceId === undefined ? {} : { workspaceId }),
      ...(json === undefined ? {} : { body: JSON.stringify(json) }),
    });
    return { ok: response.ok, body: await readJsonBody(response) };
  } catch {
    return { ok: false, body: null };
  }
}

/** The answer's `error`, else the fixed text. */
export const failureOf = (answer: SidebarCallAnswer, fallback: string): string => apiErrorText(answer.body, fallback);

export const collectionsPath = "/collections";
export const collectionPath = (collectionId: string) => `${collectionsPath}/${encodeURIComponent(collectionId)}`;
export const requestsPath = (collectionId: string) => `${collectionPath(collectionId)}/requests`;
export const requestPath = (collectionId: string, requestId: string) =>
  `${requestsPath(collectionId)}/${encodeURIComponent(requestId)}`;
export const teamPath = (teamId: string) => `/teams/${encodeURIComponent(teamId)}`;

/** The id of the collection that a creation answered with, or null when the answer holds none. */
export function createdCollectionId(body: unknown): string | null {
  const collection = isJsonObject(body) ? body.collection : undefined;
  return isJsonObject(collection) && typeof collection.id === "string" && collection.id !== "" ? collection.id : null;
}
