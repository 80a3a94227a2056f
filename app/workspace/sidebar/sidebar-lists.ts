import { createStore, type StoreApi } from "zustand/vanilla";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";

/** Ids that are marked; an id that is not marked has no entry. */
export type Marks = Record<string, true>;

/** What the sidebar holds in memory while the workspace route is shown. */
export interface SidebarListsState {
  /** Shown in red under the header; kept until the next tree load. */
  errorLine: string | null;
  /** Sorted by position; no entry = not loaded, an empty list after a failed load. */
  collectionsByWorkspace: Record<string, CollectionSummary[]>;
  /** Sorted by position; no entry = not loaded, an empty list after a failed load. */
  requestsByCollection: Record<string, StoredRequest[]>;
  /** The workspaces whose collection list is being loaded, each with its own mark. */
  loadingCollections: Marks;
  /** The collection whose request list was asked for last. */
  loadingRequestsCollectionId: string | null;
  /** Workspaces whose last collection load failed: their empty list is not known to be empty. */
  failedCollections: Marks;
  /** Collections whose last request list load failed. */
  failedRequests: Marks;
}

export type SidebarListsStore = StoreApi<SidebarListsState>;

/** A fresh, empty set of lists: one per mounted shell, so leaving the route forgets them. */
export function createSidebarListsStore(): SidebarListsStore {
  return createStore<SidebarListsState>()(() => ({
    errorLine: null,
    collectionsByWorkspace: {},
    requestsByCollection: {},
    loadingCollections: {},
    loadingRequestsCollectionId: null,
    failedCollections: {},
    failedRequests: {},
  }));
}

export function marked(marks: Marks, id: string, on: boolean): Marks {
  if (on === (id in marks)) return marks;
  const next = { ...marks };
  if (on) next[id] = true;
  else delete next[id];
  return next;
}

/** The request lists and their failure marks of the collections that `keep` accepts. */
export function requestListsKept(
  state: SidebarListsState,
  keep: (collectionId: string) => boolean,
): Pick<SidebarListsState, "requestsByCollection" | "failedRequests"> {
  const kept = <T>(entries: Record<string, T>) =>
    Object.fromEntries(Object.entries(entries).filter(([collectionId]) => keep(collectionId))) as Record<string, T>;
  return { requestsByCollection: kept(state.requestsByCollection), failedRequests: kept(state.failedRequests) as Marks };
}
