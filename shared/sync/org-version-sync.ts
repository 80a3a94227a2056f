import type { ApiCallOptions } from "@/shared/api/api-types";
import { isMutatingMethod } from "@/shared/api/http-method";
import { rawApiFetch } from "@/shared/api/raw-api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import { versionHashOf } from "@/shared/api/version-hash";
import { isVersionExemptPath, orgIdFromPath } from "@/shared/api/version-paths";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { orgIdForWorkspace, parseWorkspaceTree } from "@/shared/stores/workspace-tree";
import { resetWorkspaceSelection } from "./workspace-selection";

type Token = string | null | undefined;
type WorkspaceId = string | null | undefined;

/** The organisation a call concerns: by the team that owns the workspace, else by an id in the path. */
function orgIdOfCall(path: string, workspaceId: WorkspaceId): string | null {
  return orgIdForWorkspace(useWorkspaceNavStore.getState().tree, workspaceId) ?? orgIdFromPath(path);
}

/** The organisation's current hash, or null for any answer that carries no usable one. Rejects on network failure. */
export async function fetchOrgVersion(orgId: string, token: string): Promise<string | null> {
  const response = await rawApiFetch(`/organizations/${orgId}/version`, { token });
  if (!response.ok) return null;
  return versionHashOf(await readJsonBody(response));
}

/**
 * Loads the tree into the navigation store; an unusable answer changes nothing. Rejects on network
 * failure. The version check calls the back end directly; pages pass `apiFetch`.
 */
export async function reloadWorkspaceTree(
  token: string,
  fetchApi: (path: string, options: ApiCallOptions) => Promise<Response> = rawApiFetch,
): Promise<void> {
  const response = await fetchApi("/workspaces/tree", { token });
  if (!response.ok) return;
  const tree = parseWorkspaceTree(await readJsonBody(response));
  if (!tree) return;
  const nav = useWorkspaceNavStore.getState();
  nav.setTree(tree);
  nav.reconcileActiveWorkspace();
}

/**
 * Before a call: notices that another member changed the organisation since its
 * hash was last seen, reloads the tree and, when the user is looking at that
 * organisation's workspace, drops the selection so nothing stale stays open.
 */
export async function syncOrgVersionBefore(
  path: string,
  _method: string,
  token: Token,
  workspaceId: WorkspaceId,
): Promise<void> {
  if (!token || isVersionExemptPath(path)) return;
  const orgId = orgIdOfCall(path, workspaceId);
  if (!orgId) return;

  const knownHash = useWorkspaceNavStore.getState().orgVersionByOrgId[orgId];
  const currentHash = await fetchOrgVersion(orgId, token);
  if (!currentHash) return;

  if (knownHash && knownHash !== currentHash) {
    await reloadWorkspaceTree(token);
    const { tree, activeWorkspaceId } = useWorkspaceNavStore.getState();
    if (activeWorkspaceId && orgIdForWorkspace(tree, activeWorkspaceId) === orgId) resetWorkspaceSelection();
  }
  useWorkspaceNavStore.getState().setOrgVersionHash(orgId, currentHash);
}

/**
 * After a successful change: our own change moved the organisation's hash, so
 * record the new one and the next check does not mistake it for someone else's.
 */
export async function syncOrgVersionAfter(
  path: string,
  method: string,
  token: Token,
  succeeded: boolean,
  workspaceId: WorkspaceId,
  answerHash: string | null | undefined,
): Promise<void> {
  if (!succeeded || !token || !isMutatingMethod(method) || isVersionExemptPath(path)) return;
  const orgId = orgIdOfCall(path, workspaceId);
  if (!orgId) return;

  const store = useWorkspaceNavStore.getState();
  if (answerHash) {
    store.setOrgVersionHash(orgId, answerHash);
    return;
  }
  let currentHash: string | null;
  try {
    currentHash = await fetchOrgVersion(orgId, token);
  } catch {
    // The change itself went through: failing here would make the caller report
    // an error for work that was done. The next check simply records the hash.
    return;
  }
  if (currentHash) useWorkspaceNavStore.getState().setOrgVersionHash(orgId, currentHash);
}

/** Checks the organisation that owns the workspace, as before a collection listing. */
export async function syncActiveWorkspaceOrgVersion(token: Token, workspaceId: WorkspaceId): Promise<void> {
  if (!token || !workspaceId) return;
  await syncOrgVersionBefore("/collections", "GET", token, workspaceId);
}
