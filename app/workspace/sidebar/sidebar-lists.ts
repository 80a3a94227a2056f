import { createStore, type StoreApi } from "zustand/vanilla";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";

/** What the sidebar holds in memory while the workspace route is shown. */
export interface SidebarListsState {
  /** Shown in red under the header; kept until the next tree load. */
  errorLine: string | null;
  /** Sorted by position; no entry = not loaded, an empty list after a failed load. */
  collectionsByWorkspace: Record<string, CollectionSummary[]>;
  /** Sorted by position; no entry = not loaded, an empty list after a failed load. */
  requestsByCollection: Record<string, StoredRequest[]>;
  /** The workspace whose collection list is being loaded. */
  loadingCollectionsWorkspaceId: string | null;
  /** The collection whose request list was asked for last. */
  loadingRequestsCollectionId: string | null;
}

export type SidebarListsStore = StoreApi<SidebarListsState>;

/** A fresh, empty set of lists: one per mounted shell, so leaving the route forgets them. */
export function createSidebarListsStore(): SidebarListsStore {
  return createStore<SidebarListsState>()(() => ({
    errorLine: null,
    collectionsByWorkspace: {},
    requestsByCollection: {},
    loadingCollectionsWorkspaceId: null,
    loadingRequestsCollectionId: null,
  }));
}
