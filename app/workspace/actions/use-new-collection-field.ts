import { useCallback, useEffect, useMemo, useState, type RefObject } from "react";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { collectionFocusKey, focusWhenShown } from "@/ui/focus-when-shown";
import { collectionsPath, createdCollectionId, failureOf, sessionToken, sidebarCall } from "./sidebar-call";
import type { NewCollectionFieldState, SidebarActionsHost } from "./use-sidebar-actions";

export interface NewCollectionField {
  state: NewCollectionFieldState;
  /**
   * Makes the workspace active with nothing selected, loads its collections if needed and shows its
   * field; false without a session, when nothing happens.
   */
  openFor(workspaceId: string): boolean;
}

/** The one new-collection field of the sidebar and the creation it submits. */
export function useNewCollectionField(hostRef: RefObject<SidebarActionsHost>): NewCollectionField {
  const [openWorkspaceId, setOpenWorkspaceId] = useState<string | null>(null);
  const [names, setNames] = useState<Record<string, string>>({});
  const [creatingWorkspaceId, setCreatingWorkspaceId] = useState<string | null>(null);

  // The field belongs to the active workspace: it closes when another one becomes active.
  useEffect(
    () =>
      useWorkspaceNavStore.subscribe((state, previous) => {
        if (state.activeWorkspaceId === previous.activeWorkspaceId) return;
        setOpenWorkspaceId((open) => (open !== null && open !== state.activeWorkspaceId ? null : open));
      }),
    [],
  );

  const setName = useCallback(
    (workspaceId: string, text: string) => setNames((previous) => ({ ...previous, [workspaceId]: text })),
    [],
  );

  const openFor = useCallback(
    (workspaceId: string): boolean => {
      if (!sessionToken()) return false;
      const nav = useWorkspaceNavStore.getState();
      nav.setActiveWorkspace(workspaceId);
      nav.setSelectedCollection(null);
      nav.setSelectedRequest(null);
      const host = hostRef.current;
      if (!host.collectionsKnown(workspaceId)) void host.loadWorkspaceCollections(workspaceId);
      setOpenWorkspaceId(workspaceId);
      return true;
    },
    [hostRef],
  );

  const createCollection = useCallback(
    async (workspaceId: string): Promise<boolean> => {
      const token = sessionToken();
      if (!token) return false;
      const host = hostRef.current;
      const name = (names[workspaceId] ?? "").trim();
      if (name === "") {
        host.setErrorLine("El nombre de la colección es obligatorio");
        return false;
      }
      const clearCreating = () => setCreatingWorkspaceId((creating) => (creating === workspaceId ? null : creating));
      setCreatingWorkspaceId(workspaceId);
      const answer = await sidebarCall(collectionsPath, { token, workspaceId, method: "POST", json: { name } });
      if (!answer.ok) {
        host.setErrorLine(failureOf(answer, "No se pudo crear la colección"));
        clearCreating();
        return false;
      }
      setName(workspaceId, "");
      // The raised counter reloads the active workspace's lists here and in the collection view;
      // the sidebar's reload for the active workspace has started by now and is joined.
      useWorkspaceNavStore.getState().bumpCollectionsReload();
      await host.joinWorkspaceCollections(workspaceId);
      clearCreating();
      setOpenWorkspaceId((open) => (open === workspaceId ? null : open));
      // The field goes away with the focus in it: the new collection's row takes it.
      const createdId = createdCollectionId(answer.body);
      if (createdId) focusWhenShown(collectionFocusKey(createdId));
      return true;
    },
    [hostRef, names, setName],
  );

  const state = useMemo<NewCollectionFieldState>(
    () => ({
      openWorkspaceId,
      nameOf: (workspaceId) => names[workspaceId] ?? "",
      setName,
      creatingWorkspaceId,
      submit: createCollection,
      dismiss: () => setOpenWorkspaceId(null),
    }),
    [openWorkspaceId, names, setName, creatingWorkspaceId, createCollection],
  );

  return { state, openFor };
}
