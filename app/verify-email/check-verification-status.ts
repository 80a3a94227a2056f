import { apiFetch } from "@/shared/api/api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { normalizeUser } from "@/shared/session/normalize-user";

function userOf(body: unknown): unknown {
  if (typeof body !== "object" || body === null) return null;
  const user = (body as { user?: unknown }).user;
  return typeof user === "object" && user !== null ? user : null;
}

/**
 * Asks the back end for the signed-in user, keeps the fresh copy in the session and tells
 * whether the address is confirmed. Rejects when the service cannot be reached.
 */
export async function checkVerificationStatus(): Promise<boolean> {
  const { token } = useAuthSessionStore.getState();
  if (!token) return false;
  const response = await apiFetch("/auth/me", { token });
  if (!response.ok) return false;
  const rawUser = userOf(await readJsonBody(response));
  if (rawUser === null) return false;
  const user = normalizeUser(rawUser);
  useAuthSessionStore.getState().updateSessionUser(user);
  return Boolean(user.emailVerifiedAt);
}
