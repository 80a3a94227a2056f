import { create } from "zustand";
import { persist } from "zustand/middleware";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { readBoolean, readMapOf, readNullableText } from "@/shared/storage/field-readers";
import { persistedStoreOptions } from "@/shared/storage/persisted-store";
import { localTextStorage } from "@/shared/storage/text-storage";
import { makeDraftId } from "./draft-id";
import { useEditorStatusStore } from "./editor-status-store";
import { useRequestDraftsStore } from "./request-drafts-store";
import { workspaceIdsOfTree, type WorkspaceTree } from "./workspace-tree";

export const WORKSPACE_NAV_STORAGE_KEY = "quarnhub-workspace-nav-v2";

/** One collection whose request list the sidebar reloads. */
export interface SidebarRefreshTarget {
  workspaceId: string;
  collectionId: string;
}

/** Several collections of one workspace, each id once, first appearance first. */
export interface SidebarBulkRefresh {
  workspaceId: string;
  collectionIds: string[];
}

export type ExpansionMap = Record<string, boolean>;

export interface WorkspaceNavState {
  activeWorkspaceId: string | null;
  selectedCollectionId: string | null;
  selectedRequestId: string | null;
  requestDraftMode: boolean;
  activeDraftId: string | null;
  /** Null means only the collection's base variables. */
  activeEnvironmentByCollectionId: Record<string, string | null>;
  tree: WorkspaceTree | null;
  /** The last tree load failed; a later successful one clears it. */
  treeLoadFailed: boolean;
  /** Raised to ask the shown sidebar to load the tree again. */
  treeReloadSeq: number;
  /** An absent entry counts as expanded, here and in the two maps below. */
  expandedOrgIds: ExpansionMap;
  expandedTeamIds: ExpansionMap;
  expandedCollectionIds: ExpansionMap;
  privateSidebarExpanded: boolean;
  sidebarRequestsRefreshTrigger: number;
  sidebarRequestsRefreshTarget: SidebarRefreshTarget | null;
  sidebarBulkRefreshSeq: number;
  sidebarBulkRefresh: SidebarBulkRefresh | null;
  collectionsReloadSeq: number;
  /** Last known version hash of each organisation. */
  orgVersionByOrgId: Record<string, string>;
}

export interface WorkspaceNavActions {
  setTree(tree: WorkspaceTree): void;
  setTreeLoadFailed(failed: boolean): void;
  bumpTreeReload(): void;
  setOrgVersionHash(orgId: string, hash: string): void;
  reconcileActiveWorkspace(): void;
  setActiveWorkspace(workspaceId: string | null): void;
  setSelectedCollection(collectionId: string | null): void;
  setSelectedRequest(requestId: string | null): void;
  setActiveEnvironment(collectionId: string, environmentId: string | null): void;
  setExpandedOrgIds(update: (previous: ExpansionMap) => ExpansionMap): void;
  setExpandedTeamIds(update: (previous: ExpansionMap) => ExpansionMap): void;
  setExpandedCollectionIds(update: (previous: ExpansionMap) => ExpansionMap): void;
  setPrivateSidebarExpanded(expanded: boolean): void;
  refreshSidebarRequests(workspaceId: string, collectionId: string): void;
  refreshSidebarRequestsBulk(workspaceId: string, collectionIds: string[]): void;
  bumpCollectionsReload(): void;
  selectSidebarCollection(workspaceId: string, collectionId: string): void;
  selectSidebarRequest(workspaceId: string, collectionId: string, requestId: string): void;
  selectSidebarDraft(workspaceId: string, collectionId: string, draftId: string): void;
  startNewRequestDraft(workspaceId: string, collectionId: string): void;
  resetForLogout(): void;
}

export type WorkspaceNavStore = WorkspaceNavState & WorkspaceNavActions;

type PersistedNavState = Pick<
  WorkspaceNavState,
  | "selectedCollectionId"
  | "activeEnvironmentByCollectionId"
  | "expandedOrgIds"
  | "expandedTeamIds"
  | "expandedCollectionIds"
  | "privateSidebarExpanded"
>;

function defaultNavState(): WorkspaceNavState {
  return {
    activeWorkspaceId: null,
    selectedCollectionId: null,
    selectedRequestId: null,
    requestDraftMode: false,
    activeDraftId: null,
    activeEnvironmentByCollectionId: {},
    tree: null,
    treeLoadFailed: false,
    treeReloadSeq: 0,
    expandedOrgIds: {},
    expandedTeamIds: {},
    expandedCollectionIds: {},
    privateSidebarExpanded: true,
    sidebarRequestsRefreshTrigger: 0,
    sidebarRequestsRefreshTarget: null,
    sidebarBulkRefreshSeq: 0,
    sidebarBulkRefresh: null,
    collectionsReloadSeq: 0,
    orgVersionByOrgId: {},
  };
}

const selectionReset = {
  selectedCollectionId: null,
  selectedRequestId: null,
  activeDraftId: null,
  requestDraftMode: false,
} as const;

const environmentsCleared = (): Pick<WorkspaceNavState, "activeEnvironmentByCollectionId"> => ({
  activeEnvironmentByCollectionId: {},
});

const rememberLastActiveWorkspace = (workspaceId: string | null) =>
  useAuthSessionStore.getState().setLastActiveWorkspaceId(workspaceId);

export const useWorkspaceNavStore = create<WorkspaceNavStore>()(
  persist(
    (set, get) => {
      /** Selection actions record the workspace in the session before this store changes. */
      const enterWorkspace = (workspaceId: string): boolean => {
        const changes = get().activeWorkspaceId !== workspaceId;
        if (changes) rememberLastActiveWorkspace(workspaceId);
        return changes;
      };

      const openInEditor = (
        workspaceId: string,
        collectionId: string,
        workspaceChanges: boolean,
        editor: Pick<WorkspaceNavState, "selectedRequestId" | "requestDraftMode" | "activeDraftId">,
      ) =>
        set({
          activeWorkspaceId: workspaceId,
          selectedCollectionId: collectionId,
          ...editor,
          ...(workspaceChanges ? environmentsCleared() : {}),
        });

      return {
        ...defaultNavState(),

        setTree: (tree) =>
          set((state) => {
            const orgVersionByOrgId = { ...state.orgVersionByOrgId };
            for (const organization of tree.organizations) {
              if (organization.versionHash) orgVersionByOrgId[organization.id] = organization.versionHash;
            }
            return { tree, orgVersionByOrgId };
          }),

        setTreeLoadFailed: (failed) => set({ treeLoadFailed: failed }),
        bumpTreeReload: () => set((state) => ({ treeReloadSeq: state.treeReloadSeq + 1 })),

        setOrgVersionHash: (orgId, hash) =>
          set((state) => ({ orgVersionByOrgId: { ...state.orgVersionByOrgId, [orgId]: hash } })),

        reconcileActiveWorkspace: () => {
          const { tree, activeWorkspaceId } = get();
          if (!tree || !activeWorkspaceId || workspaceIdsOfTree(tree).has(activeWorkspaceId)) return;
          set({ activeWorkspaceId: null, ...selectionReset, ...environmentsCleared() });
        },

        setActiveWorkspace: (workspaceId) => {
          if (workspaceId === null || workspaceId !== get().activeWorkspaceId) {
            set({ activeWorkspaceId: workspaceId, ...selectionReset, ...environmentsCleared() });
          }
          rememberLastActiveWorkspace(workspaceId);
        },

        setSelectedCollection: (collectionId) =>
          set({ selectedCollectionId: collectionId, selectedRequestId: null, activeDraftId: null, requestDraftMode: false }),

        setSelectedRequest: (requestId) => set({ selectedRequestId: requestId, activeDraftId: null, requestDraftMode: false }),

        setActiveEnvironment: (collectionId, environmentId) =>
          set((state) => ({
            activeEnvironmentByCollectionId: { ...state.activeEnvironmentByCollectionId, [collectionId]: environmentId },
          })),

        setExpandedOrgIds: (update) => set((state) => ({ expandedOrgIds: update(state.expandedOrgIds) })),
        setExpandedTeamIds: (update) => set((state) => ({ expandedTeamIds: update(state.expandedTeamIds) })),
        setExpandedCollectionIds: (update) =>
          set((state) => ({ expandedCollectionIds: update(state.expandedCollectionIds) })),

        setPrivateSidebarExpanded: (expanded) => set({ privateSidebarExpanded: expanded }),

        refreshSidebarRequests: (workspaceId, collectionId) =>
          set((state) => ({
            sidebarRequestsRefreshTrigger: state.sidebarRequestsRefreshTrigger + 1,
            sidebarRequestsRefreshTarget: { workspaceId, collectionId },
          })),

        refreshSidebarRequestsBulk: (workspaceId, collectionIds) =>
          set((state) => ({
            sidebarBulkRefresh: { workspaceId, collectionIds: [...new Set(collectionIds)] },
            sidebarBulkRefreshSeq: state.sidebarBulkRefreshSeq + 1,
          })),

        bumpCollectionsReload: () => set((state) => ({ collectionsReloadSeq: state.collectionsReloadSeq + 1 })),

        selectSidebarCollection: (workspaceId, collectionId) => {
          const workspaceChanges = enterWorkspace(workspaceId);
          if (workspaceChanges) {
            set({
              activeWorkspaceId: workspaceId,
              ...selectionReset,
              selectedCollectionId: collectionId,
              ...environmentsCleared(),
            });
            return;
          }
          // Selecting the open collection again keeps an open draft.
          const collectionChanges = get().selectedCollectionId !== collectionId;
          set({
            selectedCollectionId: collectionId,
            selectedRequestId: null,
            ...(collectionChanges ? { requestDraftMode: false, activeDraftId: null } : {}),
          });
        },

        selectSidebarRequest: (workspaceId, collectionId, requestId) => {
          const workspaceChanges = enterWorkspace(workspaceId);
          openInEditor(workspaceId, collectionId, workspaceChanges, {
            selectedRequestId: requestId,
            requestDraftMode: false,
            activeDraftId: null,
          });
        },

        selectSidebarDraft: (workspaceId, collectionId, draftId) => {
          const draft = useRequestDraftsStore.getState().getDraft(draftId);
          if (!draft || draft.workspaceId !== workspaceId || draft.collectionId !== collectionId) return;
          const workspaceChanges = enterWorkspace(workspaceId);
          openInEditor(workspaceId, collectionId, workspaceChanges, {
            selectedRequestId: null,
            requestDraftMode: true,
            activeDraftId: draftId,
          });
        },

        startNewRequestDraft: (workspaceId, collectionId) => {
          const draftId = makeDraftId();
          const workspaceChanges = enterWorkspace(workspaceId);
          // The draft exists before it is selected, so a subscriber that sees the id finds it.
          useRequestDraftsStore.getState().createDraft(draftId, workspaceId, collectionId);
          openInEditor(workspaceId, collectionId, workspaceChanges, {
            selectedRequestId: null,
            requestDraftMode: true,
            activeDraftId: draftId,
          });
        },

        resetForLogout: () => {
          useRequestDraftsStore.getState().clearAll();
          useEditorStatusStore.getState().reset();
          set(defaultNavState());
        },
      };
    },
    persistedStoreOptions<WorkspaceNavStore, PersistedNavState>({
      name: WORKSPACE_NAV_STORAGE_KEY,
      storage: localTextStorage,
      fields: {
        selectedCollectionId: readNullableText,
        activeEnvironmentByCollectionId: readMapOf(readNullableText),
        expandedOrgIds: readMapOf(readBoolean),
        expandedTeamIds: readMapOf(readBoolean),
        expandedCollectionIds: readMapOf(readBoolean),
        privateSidebarExpanded: readBoolean,
      },
    }),
  ),
);
