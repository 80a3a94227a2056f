import { useEffect } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { workspaceIdsOfTree } from "@/shared/stores/workspace-tree";
import { syncActiveWorkspaceOrgVersion } from "@/shared/sync/org-version-sync";
import type { SidebarLoaders } from "./sidebar-loaders";

const currentToken = () => useAuthSessionStore.getState().token;

/**
 * When the window gains focus: a tree that failed to load is loaded again, else the active
 * workspace's organisation is checked for changes by other members.
 */
function useFocusChecks(loaders: SidebarLoaders) {
  useEffect(() => {
    const check = () => {
      const token = currentToken();
      if (!token) return;
      if (useWorkspaceNavStore.getState().treeLoadFailed) {
        void loaders.loadWorkspaceTree();
        return;
      }
      syncActiveWorkspaceOrgVersion(token, useWorkspaceNavStore.getState().activeWorkspaceId).catch(() => {
        // Unreachable back end: the next call or focus checks again.
      });
    };
    window.addEventListener("focus", check);
    return () => window.removeEventListener("focus", check);
  }, [loaders]);
}

/** Loads the active workspace's collections when it becomes active (or joins the tree) unloaded. */
function useActiveWorkspaceCollections(loaders: SidebarLoaders) {
  const activeWorkspaceId = useWorkspaceNavStore((state) => state.activeWorkspaceId);
  const activeInTree = useWorkspaceNavStore(
    (state) => state.tree !== null && state.activeWorkspaceId !== null && workspaceIdsOfTree(state.tree).has(state.activeWorkspaceId),
  );
  useEffect(() => {
    loaders.loadActiveCollectionsWhenUnknown();
  }, [activeWorkspaceId, activeInTree, loaders]);
}

/**
 * Reacts to the store's reload and refresh signals call by call: the store notifies on every
 * change, so two refreshes in a row give two reloads, not one for the value seen at the next draw.
 */
function useRefreshSignals(loaders: SidebarLoaders) {
  useEffect(() => {
    let shown = true;
    const unsubscribe = useWorkspaceNavStore.subscribe((state, previous) => {
      if (!currentToken()) return;
      if (state.treeReloadSeq !== previous.treeReloadSeq) void loaders.loadWorkspaceTree();
      if (state.collectionsReloadSeq !== previous.collectionsReloadSeq && state.collectionsReloadSeq !== 0) {
        if (state.activeWorkspaceId) void loaders.loadWorkspaceCollections(state.activeWorkspaceId);
      }
      const target = state.sidebarRequestsRefreshTarget;
      if (state.sidebarRequestsRefreshTrigger !== previous.sidebarRequestsRefreshTrigger && state.sidebarRequestsRefreshTrigger !== 0 && target) {
        void loaders.refreshRequestsForCollection(target.workspaceId, target.collectionId);
      }
      const bulk = state.sidebarBulkRefresh;
      const seq = state.sidebarBulkRefreshSeq;
      if (seq !== previous.sidebarBulkRefreshSeq && seq !== 0 && bulk && bulk.collectionIds.length > 0) {
        void loaders.bulkReloadRequests(bulk.workspaceId, bulk.collectionIds).finally(() => {
          // A newer request that arrived meanwhile stays for its own run.
          if (shown && useWorkspaceNavStore.getState().sidebarBulkRefreshSeq === seq) {
            useWorkspaceNavStore.setState({ sidebarBulkRefresh: null });
          }
        });
      }
    });
    return () => {
      shown = false;
      unsubscribe();
    };
  }, [loaders]);
}

/** Every step the shell takes by itself: the tree for the session, the version check, loads and refreshes. */
export function useSidebarAutomaticSteps(loaders: SidebarLoaders) {
  const token = useAuthSessionStore((state) => state.token);
  useEffect(() => {
    if (token) void loaders.loadWorkspaceTree();
  }, [token, loaders]);
  useFocusChecks(loaders);
  useActiveWorkspaceCollections(loaders);
  useRefreshSignals(loaders);
}
