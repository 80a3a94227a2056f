import { toast } from "sonner";
import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import { readCollectionSummaries } from "@/shared/collections/read-collections";
import { isJsonObject } from "@/shared/request/json-values";
import type { StoredRequest } from "@/shared/request/request-types";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { workspaceIdsOfTree } from "@/shared/stores/workspace-tree";
import { adoptEarlyCollections, adoptEarlyTreeLoad } from "../early-workspace-load";
import { loadWorkspaceTree } from "../load-workspace-tree";
import { readRequestList } from "./read-request-list";
import { marked, requestListsKept, type SidebarListsStore } from "./sidebar-lists";
import { sortByPosition } from "./sort-by-position";

const COLLECTIONS_FAILURE = "No se pudieron cargar las colecciones";
const REQUESTS_FAILURE = "No se pudieron cargar los requests";
const COLLECTIONS_REORDER_FAILURE = "No se pudo reordenar las colecciones";
const REQUESTS_REORDER_FAILURE = "No se pudo reordenar";

/** A sidebar call's outcome; the sidebar does not treat a 404 specially, unlike the page. */
type CallResult = { ok: true; body: unknown } | { ok: false; body: unknown };

async function sidebarCall(
  token: string,
  path: string,
  workspaceId: string,
  init: { method?: string; body?: unknown } = {},
): Promise<CallResult> {
  try {
    const response = await apiFetch(path, {
      token,
      workspaceId,
      method: init.method ?? "GET",
      ...(init.body === undefined ? {} : { body: JSON.stringify(init.body) }),
    });
    return { ok: response.ok, body: await readJsonBody(response) };
  } catch {
    return { ok: false, body: null };
  }
}

const currentToken = () => useAuthSessionStore.getState().token;

export interface SidebarLoaders {
  /** One tree load at a time: a call while one runs waits for it. */
  loadWorkspaceTree(): Promise<void>;
  /**
   * One load per workspace at a time: a call while one runs is served by one more load after it,
   * since the running one may have read the list before the change that asks for this one.
   */
  loadWorkspaceCollections(workspaceId: string): Promise<void>;
  /** Waits for the workspace's running collection load, or starts one when none runs. */
  joinWorkspaceCollections(workspaceId: string): Promise<void>;
  /** For the user's expanding and clicking: dropped while that collection's list is in flight. */
  loadRequestsForCollection(workspaceId: string, collectionId: string): Promise<void>;
  /** For refresh signals: while that collection's list is in flight, one more load follows it. */
  refreshRequestsForCollection(workspaceId: string, collectionId: string): Promise<void>;
  bulkReloadRequests(workspaceId: string, collectionIds: string[]): Promise<void>;
  reorderCollections(workspaceId: string, orderedIds: string[]): Promise<void>;
  reorderRequests(workspaceId: string, collectionId: string, orderedIds: string[]): Promise<void>;
  /** Loads the active workspace's collections when it is in the tree and they are not known. */
  loadActiveCollectionsWhenUnknown(): void;
  /** True when the workspace's collections are loaded, or a load of them is under way. */
  collectionsKnown(workspaceId: string): boolean;
}

/** The sidebar's loaders and reorder calls, writing into one shell's lists. */
export function createSidebarLoaders(lists: SidebarListsStore): SidebarLoaders {
  const setErrorLine = (errorLine: string) => lists.setState({ errorLine });
  const storeRequests = (updates: Record<string, StoredRequest[]>) =>
    lists.setState((state) => ({ requestsByCollection: { ...state.requestsByCollection, ...updates } }));
  const storeCollections = (workspaceId: string, collections: CollectionSummary[]) =>
    lists.setState((state) => ({ collectionsByWorkspace: { ...state.collectionsByWorkspace, [workspaceId]: collections } }));

  /** The running collection load of each workspace, and the one queued after it. */
  const collectionLoads = new Map<string, { done: Promise<void>; again: Promise<void> | null }>();
  const requestsInFlight = new Set<string>();
  /** Collections whose list must load once more when the running load ends, by workspace id. */
  const refreshAfterLoad = new Map<string, string>();
  let treeLoad: Promise<void> | null = null;

  async function runCollectionsLoad(token: string, workspaceId: string): Promise<void> {
    lists.setState((state) => ({ loadingCollections: marked(state.loadingCollections, workspaceId, true) }));
    const result = await (adoptEarlyCollections(token, workspaceId) ?? sidebarCall(token, "/collections", workspaceId));
    if (result.ok && isJsonObject(result.body)) {
      const collections = sortByPosition(readCollectionSummaries(result.body));
      const kept = new Set(collections.map((collection) => collection.id));
      lists.setState((state) => ({
        collectionsByWorkspace: { ...state.collectionsByWorkspace, [workspaceId]: collections },
        failedCollections: marked(state.failedCollections, workspaceId, false),
        // Lists of collections that are not in this answer go, whichever workspace they belong to.
        ...requestListsKept(state, (collectionId) => kept.has(collectionId)),
      }));
    } else {
      setErrorLine(apiErrorText(result.body, COLLECTIONS_FAILURE));
      lists.setState((state) => ({
        collectionsByWorkspace: { ...state.collectionsByWorkspace, [workspaceId]: [] },
        failedCollections: marked(state.failedCollections, workspaceId, true),
      }));
    }
    lists.setState((state) => ({ loadingCollections: marked(state.loadingCollections, workspaceId, false) }));
  }

  function loadWorkspaceCollections(workspaceId: string): Promise<void> {
    const token = currentToken();
    if (!token) return Promise.resolve();
    const running = collectionLoads.get(workspaceId);
    if (running) {
      running.again ??= running.done.then(() => loadWorkspaceCollections(workspaceId));
      return running.again;
    }
    const done = runCollectionsLoad(token, workspaceId).finally(() => collectionLoads.delete(workspaceId));
    collectionLoads.set(workspaceId, { done, again: null });
    return done;
  }

  const joinWorkspaceCollections = (workspaceId: string): Promise<void> =>
    collectionLoads.get(workspaceId)?.done ?? loadWorkspaceCollections(workspaceId);

  const collectionsKnown = (workspaceId: string) =>
    workspaceId in lists.getState().collectionsByWorkspace || collectionLoads.has(workspaceId);

  function loadActiveCollectionsWhenUnknown(): void {
    const { tree, activeWorkspaceId } = useWorkspaceNavStore.getState();
    if (!tree || !activeWorkspaceId || !workspaceIdsOfTree(tree).has(activeWorkspaceId)) return;
    if (!collectionsKnown(activeWorkspaceId)) void loadWorkspaceCollections(activeWorkspaceId);
  }

  async function loadRequestsForCollection(workspaceId: string, collectionId: string): Promise<void> {
    const token = currentToken();
    if (!token || requestsInFlight.has(collectionId)) return;
    requestsInFlight.add(collectionId);
    lists.setState({ loadingRequestsCollectionId: collectionId });
    const result = await sidebarCall(token, `/collections/${collectionId}/requests`, workspaceId);
    const requests = result.ok ? readRequestList(result.body) : null;
    // Applied as it arrives: only this collection's row redraws, and the frame draws all that came.
    lists.setState((state) => ({
      ...(requests ? {} : { errorLine: apiErrorText(result.body, REQUESTS_FAILURE) }),
      requestsByCollection: { ...state.requestsByCollection, [collectionId]: requests ? sortByPosition(requests) : [] },
      failedRequests: marked(state.failedRequests, collectionId, !requests),
      loadingRequestsCollectionId: null,
    }));
    requestsInFlight.delete(collectionId);

    const refreshWorkspaceId = refreshAfterLoad.get(collectionId);
    if (refreshWorkspaceId !== undefined) {
      refreshAfterLoad.delete(collectionId);
      await loadRequestsForCollection(refreshWorkspaceId, collectionId);
    }
  }

  async function refreshRequestsForCollection(workspaceId: string, collectionId: string): Promise<void> {
    if (!currentToken()) return;
    // The running load may have read the list before the change that this signal announces.
    if (requestsInFlight.has(collectionId)) {
      refreshAfterLoad.set(collectionId, workspaceId);
      return;
    }
    await loadRequestsForCollection(workspaceId, collectionId);
  }

  async function bulkReloadRequests(workspaceId: string, collectionIds: string[]): Promise<void> {
    const token = currentToken();
    const ids = [...new Set(collectionIds)];
    if (!token || ids.length === 0) return;
    const results = await Promise.all(
      ids.map((collectionId) => sidebarCall(token, `/collections/${collectionId}/requests`, workspaceId)),
    );
    const updates: Record<string, StoredRequest[]> = {};
    ids.forEach((collectionId, index) => {
      const result = results[index];
      if (result?.ok) updates[collectionId] = sortByPosition(readRequestList(result.body) ?? []);
    });
    if (Object.keys(updates).length === 0) return;
    lists.setState((state) => ({
      requestsByCollection: { ...state.requestsByCollection, ...updates },
      failedRequests: Object.keys(updates).reduce((marks, collectionId) => marked(marks, collectionId, false), state.failedRequests),
    }));
  }

  async function reorder(
    workspaceId: string,
    path: string,
    orderedIds: string[],
    fallback: string,
    apply: (body: Record<string, unknown>) => void,
  ): Promise<void> {
    const token = currentToken();
    if (!token || orderedIds.length === 0) return;
    const result = await sidebarCall(token, path, workspaceId, { method: "PATCH", body: { orderedIds } });
    if (!result.ok) {
      toast.error(apiErrorText(result.body, fallback));
      return;
    }
    if (isJsonObject(result.body)) apply(result.body);
  }

  return {
    loadWorkspaceTree: () => {
      const token = currentToken();
      if (!token) return Promise.resolve();
      treeLoad ??= (async () => {
        lists.setState({ errorLine: null });
        // The first load of a visit takes over the one the route started while its code loaded.
        const error = await (adoptEarlyTreeLoad(token) ?? loadWorkspaceTree(token));
        if (error) setErrorLine(error);
        // Sent in the task that applies the tree, not after the next draw would have asked for it.
        else loadActiveCollectionsWhenUnknown();
      })().finally(() => {
        treeLoad = null;
      });
      return treeLoad;
    },
    loadWorkspaceCollections,
    joinWorkspaceCollections,
    loadRequestsForCollection,
    refreshRequestsForCollection,
    bulkReloadRequests,
    reorderCollections: (workspaceId, orderedIds) =>
      reorder(workspaceId, "/collections/reorder", orderedIds, COLLECTIONS_REORDER_FAILURE, (body) => {
        if (Array.isArray(body.collections)) storeCollections(workspaceId, sortByPosition(readCollectionSummaries(body)));
      }),
    reorderRequests: (workspaceId, collectionId, orderedIds) =>
      reorder(workspaceId, `/collections/${collectionId}/requests/reorder`, orderedIds, REQUESTS_REORDER_FAILURE, (body) => {
        if (Array.isArray(body.requests)) storeRequests({ [collectionId]: sortByPosition(readRequestList(body) ?? []) });
      }),
    loadActiveCollectionsWhenUnknown,
    collectionsKnown,
  };
}
