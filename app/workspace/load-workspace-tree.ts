import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { parseWorkspaceTree, workspaceIdsOfTree } from "@/shared/stores/workspace-tree";

/** Also what the sidebar and the page say in place of a tree that could not be loaded. */
export const TREE_FAILURE = "No se pudo cargar el árbol de workspaces";

/**
 * Loads the tree into the navigation store and brings the user back to the workspace used
 * last when it still exists. Resolves with the error text of a failed load, else null.
 */
export async function loadWorkspaceTree(token: string): Promise<string | null> {
  useWorkspaceNavStore.getState().setTreeLoadFailed(false);
  const error = await fetchAndApplyTree(token);
  if (error) useWorkspaceNavStore.getState().setTreeLoadFailed(true);
  return error;
}

async function fetchAndApplyTree(token: string): Promise<string | null> {
  let body: unknown;
  try {
    const response = await apiFetch("/workspaces/tree", { token });
    body = await readJsonBody(response);
    if (!response.ok) return apiErrorText(body, TREE_FAILURE);
  } catch {
    return TREE_FAILURE;
  }
  const tree = parseWorkspaceTree(body);
  if (!tree) return TREE_FAILURE;

  const nav = useWorkspaceNavStore.getState();
  nav.setTree(tree);
  nav.reconcileActiveWorkspace();
  const session = useAuthSessionStore.getState();
  let last = session.lastActiveWorkspaceId;
  if (last && !workspaceIdsOfTree(tree).has(last)) {
    session.setLastActiveWorkspaceId(null);
    last = null;
  }
  if (!useWorkspaceNavStore.getState().activeWorkspaceId && last) useWorkspaceNavStore.getState().setActiveWorkspace(last);
  return null;
}
