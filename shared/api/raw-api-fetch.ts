import { apiBaseUrl } from "@/shared/config";
import type { ApiCallOptions } from "./api-types";

/** The base URL followed by the path; a path that begins with "http" is already a whole URL. */
export function apiUrl(path: string): string {
  return path.startsWith("http") ? path : `${apiBaseUrl}${path}`;
}

/** The caller's headers plus the session, the workspace and, for a text body, the JSON content type. */
export function apiHeaders(options: Pick<ApiCallOptions, "token" | "workspaceId" | "headers" | "body">): Headers {
  const headers = new Headers(options.headers);
  if (options.token) headers.set("Authorization", `Bearer ${options.token}`);
  if (options.workspaceId) headers.set("X-Workspace-Id", options.workspaceId);
  if (typeof options.body === "string" && !headers.has("Content-Type")) {
    headers.set("Content-Type", "application/json");
  }
  return headers;
}

/** A back-end call with the URL and header rules of `apiFetch` and no version check. */
export function rawApiFetch(path: string, options: ApiCallOptions = {}): Promise<Response> {
  // The version check's own flag has no meaning here and must not reach fetch.
  const { token, workspaceId, headers, skipOrgFingerprint: _skip, ...init } = options;
  return fetch(apiUrl(path), { ...init, headers: apiHeaders({ token, workspaceId, headers, body: init.body }) });
}
