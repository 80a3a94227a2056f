import { verificationGuardOutcome } from "@/app/guards/guard-outcome";
import { apiFetch } from "@/shared/api/api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";

/** What the back end answered to a tree call; null when the call did not reach it. */
export type TreeAnswer = { ok: boolean; body: unknown } | null;

/**
 * How long a tree call started ahead of the shell may stand in for the shell's own. The shell mounts
 * as soon as the route's code is there; one that did not (the user went elsewhere meanwhile) asks
 * again rather than drawing a tree that may have changed since.
 */
export const EARLY_TREE_SHELF_MS = 10_000;

let early: { token: string; startedAt: number; answer: Promise<TreeAnswer> } | null = null;

export async function requestWorkspaceTree(token: string): Promise<TreeAnswer> {
  try {
    const response = await apiFetch("/workspaces/tree", { token });
    return { ok: response.ok, body: await readJsonBody(response) };
  } catch {
    return null;
  }
}

/**
 * Sends the tree call while the workspace route's code is still on its way, for a session that the
 * route's guards will let in: the shell then adopts this call instead of sending its own once drawn.
 */
export function startTreeRequestEarly(): void {
  const { token, user } = useAuthSessionStore.getState();
  const hydrated = useAuthSessionStore.persist.hasHydrated();
  if (!token || verificationGuardOutcome({ hydrated, token, user }, "/workspace").kind !== "children") return;
  early = { token, startedAt: Date.now(), answer: requestWorkspaceTree(token) };
}

/** The call started early for this session, taken once: every later tree load asks anew. */
export function adoptEarlyTreeRequest(token: string): Promise<TreeAnswer> | null {
  const taken = early;
  early = null;
  if (!taken || taken.token !== token || Date.now() - taken.startedAt > EARLY_TREE_SHELF_MS) return null;
  return taken.answer;
}
