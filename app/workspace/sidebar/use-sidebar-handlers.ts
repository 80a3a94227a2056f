import { useLayoutEffect, useMemo, useRef } from "react";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { SidebarActions } from "../actions/use-sidebar-actions";
import type { CollectionRowHandlers } from "./collection-branch";
import type { SidebarLoaders } from "./sidebar-loaders";

/**
 * The rows' handlers, the same functions for the life of the shell so that a change in one
 * collection redraws only that collection; the actions are read afresh at every call.
 */
export function useSidebarHandlers(loaders: SidebarLoaders, actions: SidebarActions): CollectionRowHandlers {
  const latest = useRef(actions);
  useLayoutEffect(() => {
    latest.current = actions;
  });
  return useMemo(() => {
    const nav = useWorkspaceNavStore.getState;
    return {
      setExpandedCollectionIds: (update) => nav().setExpandedCollectionIds(update),
      loadRequestsForCollection: (workspaceId, collectionId) => void loaders.loadRequestsForCollection(workspaceId, collectionId),
      onSelectSidebarCollection: (workspaceId, collectionId) => nav().selectSidebarCollection(workspaceId, collectionId),
      onSelectSidebarRequest: (workspaceId, collectionId, requestId) => nav().selectSidebarRequest(workspaceId, collectionId, requestId),
      onSelectDraft: (workspaceId, collectionId, draftId) => nav().selectSidebarDraft(workspaceId, collectionId, draftId),
      onReorderRequests: (workspaceId, collectionId, orderedIds) => void loaders.reorderRequests(workspaceId, collectionId, orderedIds),
      onNewRequestInCollection: (workspaceId, collectionId) => latest.current.startNewRequestDraft(workspaceId, collectionId),
      onDeleteRequest: (workspaceId, collectionId, requestId) => void latest.current.deleteRequest(workspaceId, collectionId, requestId),
      onDismissDraft: (draftId) => latest.current.dismissDraft(draftId),
      onCollectionContextMenu: (event, workspaceId, collection) => latest.current.openCollectionMenu(event, workspaceId, collection),
      onRequestContextMenu: (event, workspaceId, collectionId, request) =>
        latest.current.openRequestMenu(event, workspaceId, collectionId, request),
    };
  }, [loaders]);
}
