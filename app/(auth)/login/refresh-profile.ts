import { rawApiFetch } from "@/shared/api/raw-api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { normalizeUser } from "@/shared/session/normalize-user";

/**
 * After a confirmed address the stored user may still say "unconfirmed": fetch it again. Any failure
 * leaves the stored user as it is, without a word.
 */
export async function refreshProfile(token: string): Promise<void> {
  try {
    const response = await rawApiFetch("/auth/me", { token });
    if (!response.ok) return;
    const body = await readJsonBody(response);
    if (typeof body !== "object" || body === null || !("user" in body)) return;
    // A session that changed meanwhile is not this answer's to update.
    if (useAuthSessionStore.getState().token !== token) return;
    useAuthSessionStore.getState().updateSessionUser(normalizeUser(body.user));
  } catch {
    // Nothing to report: the confirmation itself already succeeded.
  }
}
