import { syncOrgVersionAfter, syncOrgVersionBefore } from "@/shared/sync/org-version-sync";
import type { ApiCallOptions } from "./api-types";
import { isMutatingMethod, normalizedMethod } from "./http-method";
import { rawApiFetch } from "./raw-api-fetch";
import { versionHashOf } from "./version-hash";

/** The `versionHash` a successful change answers with, read from a copy so the caller's body stays unread. */
async function answerVersionHash(response: Response, method: string): Promise<string | null> {
  const contentType = response.headers.get("Content-Type") ?? "";
  if (!response.ok || !isMutatingMethod(method) || !contentType.includes("application/json")) return null;
  try {
    return versionHashOf(await response.clone().json());
  } catch {
    return null;
  }
}

/**
 * One authenticated back-end call, wrapped in the per-organisation version check.
 * Resolves with the unread response for every status; rejects only when the
 * network fails for the call or for the check before it.
 */
export async function apiFetch(path: string, options: ApiCallOptions): Promise<Response> {
  const { token, workspaceId, skipOrgFingerprint = false } = options;
  const method = normalizedMethod(options.method);

  if (!skipOrgFingerprint) await syncOrgVersionBefore(path, method, token, workspaceId);
  const response = await rawApiFetch(path, options);
  if (!skipOrgFingerprint) {
    const answerHash = await answerVersionHash(response, method);
    await syncOrgVersionAfter(path, method, token, response.ok, workspaceId, answerHash);
  }
  return response;
}
