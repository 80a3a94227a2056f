import { useEffect, useRef } from "react";
import { useStore } from "zustand";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { registerSaveAllHandler } from "@/ui/save-all-registry";
import type { CollectionViewStoreApi } from "./collection-view-store";
import { saveAllAndReload } from "./save-all-and-reload";

/** The view's loads, each rerun when the values it depends on change. */
export function useCollectionLoads(store: CollectionViewStoreApi): void {
  const token = useAuthSessionStore((state) => state.token);
  const workspaceId = useWorkspaceNavStore((state) => state.activeWorkspaceId);
  const collectionId = useWorkspaceNavStore((state) => state.selectedCollectionId);
  const requestId = useWorkspaceNavStore((state) => state.selectedRequestId);
  const activeCollection = useStore(store, (state) => state.activeCollection);
  const collectionLoading = useStore(store, (state) => state.collectionLoading);
  const reloadCounter = useStore(store, (state) => state.requestReloadCounter);
  const collectionsReloadSeq = useWorkspaceNavStore((state) => state.collectionsReloadSeq);
  const collections = useStore(store, (state) => state.collections);

  useEffect(() => {
    void store.getState().loadCollections();
  }, [store, token, workspaceId]);

  // Collections created, copied or removed in the sidebar raise the counter; a new one may also be
  // selected before that list arrives.
  useEffect(() => {
    void store.getState().followCollectionsReload(collectionsReloadSeq);
  }, [store, collectionsReloadSeq]);

  useEffect(() => {
    store.getState().reloadForMissingSelection();
  }, [store, collectionId, collections]);

  useEffect(() => {
    void store.getState().loadCollection();
  }, [store, token, workspaceId, collectionId]);

  useEffect(
    () => store.getState().fetchOpenRequest(),
    [store, token, workspaceId, collectionId, requestId, activeCollection, collectionLoading, reloadCounter],
  );
}

/** While the view is shown, save-all runs through it; registered again for each session token. */
export function useSaveAllHandler(store: CollectionViewStoreApi): void {
  const token = useAuthSessionStore((state) => state.token);
  useEffect(() => {
    registerSaveAllHandler((options) => saveAllAndReload(store, options));
    return () => registerSaveAllHandler(null);
  }, [store, token]);
}

/**
 * The sidebar asks for the settings or the deletion by raising a counter. Values already
 * there when the view appears were meant for an earlier visit and open nothing.
 */
export function useSidebarSignals(store: CollectionViewStoreApi): void {
  const lastSeen = useRef(useCollectionSettingsSignals.getState());
  useEffect(
    () =>
      useCollectionSettingsSignals.subscribe((signals) => {
        const { activeWorkspaceId, selectedCollectionId } = useWorkspaceNavStore.getState();
        const canOpen = Boolean(activeWorkspaceId && selectedCollectionId);
        const seen = lastSeen.current;
        if (signals.collectionSettingsSignal !== 0 && signals.collectionSettingsSignal !== seen.collectionSettingsSignal) {
          if (canOpen) store.getState().setSettingsOpen(true);
        }
        if (signals.deleteCollectionSignal !== 0 && signals.deleteCollectionSignal !== seen.deleteCollectionSignal) {
          if (canOpen) store.getState().setDeleteConfirmOpen(true);
        }
        lastSeen.current = signals;
      }),
    [store],
  );
}
