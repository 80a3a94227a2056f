import { toast } from "sonner";
import { createStore } from "zustand/vanilla";
import type { CollectionDetail, CollectionSummary } from "@/shared/collections/collection-types";
import {
  fetchCollection,
  fetchCollectionRequest,
  fetchCollections,
  removeCollection,
  saveCollectionEnvironments,
  saveCollectionVariables,
  type CallOutcome,
  type CollectionScope,
} from "@/shared/collections/collections-api";
import { forgetCollectionWork } from "@/shared/collections/forget-collection-work";
import type { SavedRequestEvent, StoredRequest } from "@/shared/request/request-types";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import {
  environmentsFromRows,
  newEnvironmentRow,
  parseVariablesText,
  rowsFromEnvironments,
  variablesText,
  type EnvironmentEditorRow,
} from "./environment-rows";

export interface CollectionViewState {
  collections: CollectionSummary[];
  activeCollection: CollectionDetail | null;
  baseVariablesText: string;
  environmentRows: EnvironmentEditorRow[];
  collectionLoading: boolean;
  errorText: string | null;
  savingBaseVariables: boolean;
  savingEnvironments: boolean;
  deleting: boolean;
  settingsOpen: boolean;
  deleteConfirmOpen: boolean;
  openRequest: StoredRequest | null;
  requestReloadCounter: number;
}

export interface CollectionViewActions {
  loadCollections(): Promise<void>;
  /** Loads the list again for a raised `collectionsReloadSeq`, once per value. */
  followCollectionsReload(seq: number): Promise<void>;
  /** Loads the list again when the selected collection is not in it, once per selected collection. */
  reloadForMissingSelection(): void;
  loadCollection(): Promise<void>;
  /** Fetches the selected request once its collection is loaded; the returned function drops a pending answer. */
  fetchOpenRequest(): () => void;
  saveBaseVariables(): Promise<void>;
  saveEnvironments(): Promise<void>;
  deleteCollection(): Promise<void>;
  onRequestSaved(event: SavedRequestEvent): Promise<void>;
  /**
   * Shows the request that a save made of the open draft, as the back end answered it: until the
   * fetch that follows answers, the editor would otherwise hold the defaults (or the request copied
   * from), and what is typed there would be lost.
   */
  showSavedRequest(request: StoredRequest): void;
  reloadOpenRequest(): void;
  setBaseVariablesText(text: string): void;
  updateEnvironmentRow(clientKey: string, change: Partial<Pick<EnvironmentEditorRow, "name" | "variablesJson">>): void;
  removeEnvironmentRow(clientKey: string): void;
  addEnvironmentRow(): void;
  setSettingsOpen(open: boolean): void;
  setDeleteConfirmOpen(open: boolean): void;
}

export type CollectionViewStore = CollectionViewState & CollectionViewActions;

const EMPTY_VARIABLES_TEXT = "{\n}\n";

/** The session, the workspace and the selection as they are right now. */
function currentSelection() {
  const { token } = useAuthSessionStore.getState();
  const { activeWorkspaceId, selectedCollectionId, selectedRequestId } = useWorkspaceNavStore.getState();
  return { token, workspaceId: activeWorkspaceId, collectionId: selectedCollectionId, requestId: selectedRequestId };
}

type Selection = ReturnType<typeof currentSelection>;

const sameList = (a: Selection, b: Selection) => a.token === b.token && a.workspaceId === b.workspaceId;
const sameCollection = (a: Selection, b: Selection) => sameList(a, b) && a.collectionId === b.collectionId;

function scopeOf(selection: Selection): (CollectionScope & { collectionId: string }) | null {
  const { token, workspaceId, collectionId } = selection;
  return token && workspaceId && collectionId ? { token, workspaceId, collectionId } : null;
}

/** The state and operations of one collection view; loads keep only answers that still match the selection. */
export function createCollectionViewStore() {
  // Each load counts its runs so that only the newest one applies its answer.
  let listRun = 0;
  let listLoading = false;
  let collectionRun = 0;
  let listReloadSeq = useWorkspaceNavStore.getState().collectionsReloadSeq;
  let reloadedForMissing: string | null = null;

  return createStore<CollectionViewStore>()((set, get) => {
    /** A settings save under its busy flag: a failure warns, a success reloads the collection and then the list. */
    const saveThenReload = async (
      busyFlag: "savingBaseVariables" | "savingEnvironments",
      save: () => Promise<CallOutcome<null>>,
      successText: string,
    ) => {
      set({ [busyFlag]: true });
      try {
        const outcome = await save();
        if (!outcome.ok) {
          set({ errorText: outcome.message });
          toast.warning(outcome.message);
          return;
        }
        toast.success(successText);
        await get().loadCollection();
        await get().loadCollections();
      } finally {
        set({ [busyFlag]: false });
      }
    };

    return {
      collections: [],
      activeCollection: null,
      baseVariablesText: EMPTY_VARIABLES_TEXT,
      environmentRows: [],
      collectionLoading: false,
      errorText: null,
      savingBaseVariables: false,
      savingEnvironments: false,
      deleting: false,
      settingsOpen: false,
      deleteConfirmOpen: false,
      openRequest: null,
      requestReloadCounter: 0,

      loadCollections: async () => {
        const started = currentSelection();
        const { token, workspaceId } = started;
        if (!token || !workspaceId) return;
        const run = ++listRun;
        listLoading = true;
        set({ errorText: null });
        const outcome = await fetchCollections({ token, workspaceId });
        if (run !== listRun) return;
        listLoading = false;
        if (!sameList(started, currentSelection())) return;
        if (outcome.ok) set({ collections: outcome.value });
        else set({ collections: [], errorText: outcome.message });
      },

      followCollectionsReload: async (seq) => {
        if (seq === listReloadSeq) return;
        listReloadSeq = seq;
        await get().loadCollections();
      },

      reloadForMissingSelection: () => {
        const { collectionId } = currentSelection();
        if (!collectionId || listLoading || reloadedForMissing === collectionId) return;
        if (get().collections.some((collection) => collection.id === collectionId)) return;
        // A collection made in the sidebar since the list was read; a second miss means it is gone.
        reloadedForMissing = collectionId;
        void get().loadCollections();
      },

      loadCollection: async () => {
        const started = currentSelection();
        const scope = scopeOf(started);
        const run = ++collectionRun;
        if (!scope) {
          set({ activeCollection: null, environmentRows: [], collectionLoading: false });
          return;
        }
        set({ collectionLoading: true });
        const outcome = await fetchCollection(scope, scope.collectionId);
        if (run !== collectionRun || !sameCollection(started, currentSelection())) return;
        if (!outcome.ok) {
          set({ errorText: outcome.message, activeCollection: null, collectionLoading: false });
          return;
        }
        const collection = outcome.value;
        if (!collection) {
          set({ collectionLoading: false });
          return;
        }
        set({
          activeCollection: collection,
          baseVariablesText: variablesText(collection.variables),
          environmentRows: rowsFromEnvironments(collection.environments),
          collectionLoading: false,
        });
        const nav = useWorkspaceNavStore.getState();
        const chosen = nav.activeEnvironmentByCollectionId[collection.id];
        if (chosen && !collection.environments.some((environment) => environment.id === chosen)) {
          nav.setActiveEnvironment(collection.id, null);
        }
      },

      fetchOpenRequest: () => {
        const started = currentSelection();
        const scope = scopeOf(started);
        if (!scope || !started.requestId) {
          if (get().openRequest !== null) set({ openRequest: null });
          return () => {};
        }
        const { activeCollection, collectionLoading } = get();
        if (collectionLoading || activeCollection?.id !== scope.collectionId) return () => {};
        let dropped = false;
        void fetchCollectionRequest(scope, scope.collectionId, started.requestId).then((outcome) => {
          if (dropped) return;
          if (outcome.ok) set({ openRequest: outcome.value });
          else set({ openRequest: null, errorText: outcome.message });
        });
        return () => {
          dropped = true;
        };
      },

      saveBaseVariables: async () => {
        const scope = scopeOf(currentSelection());
        if (!scope) return;
        const variables = parseVariablesText(get().baseVariablesText);
        if (variables === undefined) {
          set({ errorText: "Variables base: JSON inválido" });
          toast.error("Variables base: JSON inválido");
          return;
        }
        await saveThenReload("savingBaseVariables", () => saveCollectionVariables(scope, scope.collectionId, variables), "Variables base guardadas");
      },

      saveEnvironments: async () => {
        const scope = scopeOf(currentSelection());
        if (!scope) return;
        const parsed = environmentsFromRows(get().environmentRows);
        if (!parsed.ok) {
          set({ errorText: parsed.message });
          toast.error(parsed.message);
          return;
        }
        await saveThenReload(
          "savingEnvironments",
          () => saveCollectionEnvironments(scope, scope.collectionId, parsed.environments),
          "Ambientes guardados",
        );
      },

      deleteCollection: async () => {
        const scope = scopeOf(currentSelection());
        if (!scope) return;
        set({ deleting: true });
        try {
          const outcome = await removeCollection(scope, scope.collectionId);
          if (!outcome.ok) {
            set({ errorText: outcome.message });
            toast.error(outcome.message);
            return;
          }
          toast.success("Colección eliminada");
          set({ deleteConfirmOpen: false, settingsOpen: false });
          forgetCollectionWork(scope.collectionId);
          const nav = useWorkspaceNavStore.getState();
          nav.setExpandedCollectionIds((previous) => {
            const { [scope.collectionId]: _removed, ...rest } = previous;
            return rest;
          });
          nav.setSelectedCollection(null);
          nav.bumpCollectionsReload();
          await get().followCollectionsReload(useWorkspaceNavStore.getState().collectionsReloadSeq);
        } finally {
          set({ deleting: false });
        }
      },

      onRequestSaved: async (event) => {
        const nav = useWorkspaceNavStore.getState();
        const createsRequest = event.mode === "created" || event.mode === "copied";
        if (createsRequest && nav.activeDraftId) useRequestDraftsStore.getState().removeDraft(nav.activeDraftId);
        if (createsRequest) {
          nav.selectSidebarRequest(event.workspaceId, event.collectionId, event.requestId);
          if (event.stored) get().showSavedRequest(event.stored);
        }
        get().reloadOpenRequest();
        useWorkspaceNavStore.getState().refreshSidebarRequests(event.workspaceId, event.collectionId);
        useEditorStatusStore.getState().bumpSidebarIndicatorNonce();
        if (useWorkspaceNavStore.getState().selectedCollectionId === event.collectionId) await get().loadCollection();
      },

      showSavedRequest: (request) => set({ openRequest: request }),
      reloadOpenRequest: () => set((state) => ({ requestReloadCounter: state.requestReloadCounter + 1 })),
      setBaseVariablesText: (text) => set({ baseVariablesText: text }),
      updateEnvironmentRow: (clientKey, change) =>
        set((state) => ({
          environmentRows: state.environmentRows.map((row) => (row.clientKey === clientKey ? { ...row, ...change } : row)),
        })),
      removeEnvironmentRow: (clientKey) =>
        set((state) => ({ environmentRows: state.environmentRows.filter((row) => row.clientKey !== clientKey) })),
      addEnvironmentRow: () => set((state) => ({ environmentRows: [...state.environmentRows, newEnvironmentRow(Date.now())] })),
      setSettingsOpen: (open) => set({ settingsOpen: open }),
      setDeleteConfirmOpen: (open) => set({ deleteConfirmOpen: open }),
    };
  });
}

export type CollectionViewStoreApi = ReturnType<typeof createCollectionViewStore>;
