import { useEffect, useState } from "react";
import { apiFetch } from "@/shared/api/api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import { readCollectionSummaries } from "@/shared/collections/read-collections";
import { isJsonObject } from "@/shared/request/json-values";
import { readStoredRequest } from "@/shared/request/read-stored-request";
import type { StoredRequest } from "@/shared/request/request-types";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";

function readRequests(body: unknown): StoredRequest[] {
  const list = isJsonObject(body) ? body.requests : undefined;
  return Array.isArray(list) ? list.map(readStoredRequest).filter((request) => request !== null) : [];
}

/**
 * The list at `path` (none: no list) for the active workspace, loaded again whenever the path or
 * `refresh` changes; a failed call reads as an empty list and an overtaken answer is dropped.
 */
function useWorkspaceList<T>(path: string | null, refresh: number, read: (body: unknown) => T[]): T[] {
  const token = useAuthSessionStore((state) => state.token);
  const workspaceId = useWorkspaceNavStore((state) => state.activeWorkspaceId);
  const key = token && workspaceId && path ? `${workspaceId}${path}` : null;
  const [entry, setEntry] = useState<{ key: string; items: T[] } | null>(null);

  useEffect(() => {
    if (!token || !workspaceId || !path) return;
    let current = true;
    const loaded = `${workspaceId}${path}`;
    apiFetch(path, { token, workspaceId })
      .then(async (response) => (response.ok ? read(await readJsonBody(response)) : []))
      .catch(() => [])
      .then((items) => {
        if (current) setEntry({ key: loaded, items });
      });
    return () => {
      current = false;
    };
  }, [token, workspaceId, path, refresh, read]);

  return entry && entry.key === key ? entry.items : [];
}

/** The active workspace's collections, reloaded when the page asks the sidebar to. */
export function useWorkspaceCollections(): CollectionSummary[] {
  const reloadSeq = useWorkspaceNavStore((state) => state.collectionsReloadSeq);
  return useWorkspaceList("/collections", reloadSeq, readCollectionSummaries);
}

/** The selected collection's stored requests, reloaded by the page's refresh signals. */
export function useSelectedCollectionRequests(): StoredRequest[] {
  const collectionId = useWorkspaceNavStore((state) => state.selectedCollectionId);
  const refresh = useWorkspaceNavStore((state) => state.sidebarRequestsRefreshTrigger + state.sidebarBulkRefreshSeq);
  return useWorkspaceList(collectionId ? `/collections/${collectionId}/requests` : null, refresh, readRequests);
}
