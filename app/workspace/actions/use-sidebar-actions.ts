import type { MouseEvent } from "react";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";
import type { TreeOrganization, TreeTeam } from "@/shared/stores/workspace-tree";
import type { TeamDeletionDialogProps } from "./team-deletion-dialog";

/** What the shell lends the actions: its error line, loaders and list cache. */
export interface SidebarActionsHost {
  setErrorLine(text: string | null): void;
  loadWorkspaceTree(): Promise<void>;
  loadWorkspaceCollections(workspaceId: string): Promise<void>;
  /** True when the workspace's collection list has an entry (loaded or failed). */
  collectionsLoaded(workspaceId: string): boolean;
  /** The workspace's collections in the sidebar's order (empty when not loaded). */
  collectionsOf(workspaceId: string): CollectionSummary[];
  /** Drops the workspace's collection list and the request lists of those collections. */
  forgetWorkspaceLists(workspaceId: string): void;
}

export interface NewCollectionFieldState {
  /** The workspace whose branch shows the field, or null. */
  openWorkspaceId: string | null;
  nameOf(workspaceId: string): string;
  setName(workspaceId: string, text: string): void;
  creatingWorkspaceId: string | null;
  submit(workspaceId: string): Promise<boolean>;
  dismiss(): void;
}

export interface SidebarActions {
  newCollection: NewCollectionFieldState;
  openNewCollectionFieldForPrivate(workspaceId: string): void;
  /** The target is the team workspace that `pickTeamWorkspaceForNewCollection` gives. */
  openNewCollectionFieldForOrganization(organization: TreeOrganization): void;
  openNewCollectionFieldForTeam(team: TreeTeam): void;
  startNewRequestDraft(workspaceId: string, collectionId: string): void;
  deleteRequest(workspaceId: string, collectionId: string, requestId: string): Promise<void>;
  dismissDraft(draftId: string): void;
  openOrganizationMenu(event: MouseEvent, organization: TreeOrganization): void;
  openTeamMenu(event: MouseEvent, organization: TreeOrganization, team: TreeTeam): void;
  openCollectionMenu(event: MouseEvent, workspaceId: string, collection: CollectionSummary): void;
  openRequestMenu(event: MouseEvent, workspaceId: string, collectionId: string, request: StoredRequest): void;
  /** Spread into <TeamDeletionDialog />; it renders nothing while no team is chosen. */
  teamDialog: TeamDeletionDialogProps;
}

const noop = () => {};

export function useSidebarActions(host: SidebarActionsHost): SidebarActions {
  void host;
  return {
    newCollection: {
      openWorkspaceId: null,
      nameOf: () => "",
      setName: noop,
      creatingWorkspaceId: null,
      submit: async () => false,
      dismiss: noop,
    },
    openNewCollectionFieldForPrivate: noop,
    openNewCollectionFieldForOrganization: noop,
    openNewCollectionFieldForTeam: noop,
    startNewRequestDraft: noop,
    deleteRequest: async () => {},
    dismissDraft: noop,
    openOrganizationMenu: noop,
    openTeamMenu: noop,
    openCollectionMenu: noop,
    openRequestMenu: noop,
    teamDialog: { team: null, confirmation: "", setConfirmation: noop, deleting: false, cancel: noop, confirm: noop },
  };
}
