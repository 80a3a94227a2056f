import { useLayoutEffect, useMemo, useRef } from "react";
import { menuAnchor, type MenuEvent } from "@/app/frame/context-menu/menu-trigger";
import { useNavigate } from "react-router";
import { pickTeamWorkspaceForNewCollection } from "@/app/workspace/sidebar/pick-team-workspace";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";
import { useContextMenuStore, type ContextMenuItem } from "@/shared/stores/context-menu-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { TreeOrganization, TreeTeam } from "@/shared/stores/workspace-tree";
import { collectionMenuItems, organizationMenuItems, requestMenuItems, teamMenuItems } from "./context-menus";
import {
  deleteRequest,
  dismissDraft,
  duplicateCollectionFromMenu,
  duplicateRequestFromMenu,
  moveRequestFromMenu,
  openCollectionSettings,
  requestCollectionDeletion,
  startNewRequestDraft,
} from "./item-actions";
import { sessionToken } from "./sidebar-call";
import type { TeamDeletionDialogProps } from "./team-deletion-dialog";
import { useNewCollectionField } from "./use-new-collection-field";
import { useTeamDeletion } from "./use-team-deletion";

/** What the shell lends the actions: its error line, loaders and list cache. */
export interface SidebarActionsHost {
  setErrorLine(text: string | null): void;
  loadWorkspaceTree(): Promise<void>;
  loadWorkspaceCollections(workspaceId: string): Promise<void>;
  /** Waits for the workspace's running collection load, or starts one when none runs. */
  joinWorkspaceCollections(workspaceId: string): Promise<void>;
  /** True when the workspace's collection list has an entry (loaded or failed) or is being loaded. */
  collectionsKnown(workspaceId: string): boolean;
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
  openOrganizationMenu(event: MenuEvent, organization: TreeOrganization): void;
  openTeamMenu(event: MenuEvent, organization: TreeOrganization, team: TreeTeam): void;
  openCollectionMenu(event: MenuEvent, workspaceId: string, collection: CollectionSummary): void;
  openRequestMenu(event: MenuEvent, workspaceId: string, collectionId: string, request: StoredRequest): void;
  /** Spread into <TeamDeletionDialog />; it renders nothing while no team is chosen. */
  teamDialog: TeamDeletionDialogProps;
}

type SidebarMenuOpeners = Pick<
  SidebarActions,
  "openOrganizationMenu" | "openTeamMenu" | "openCollectionMenu" | "openRequestMenu"
>;

/**
 * The menu opens at the pointer (under the row when asked for from the keyboard) in place of the
 * web view's own, and no outer item reacts.
 */
function openMenuAt(event: MenuEvent, items: ContextMenuItem[]): void {
  event.preventDefault();
  event.stopPropagation();
  const { x, y } = menuAnchor(event);
  useContextMenuStore.getState().openMenu(x, y, items);
}

const organizationPagePath = (orgId: string) => `/organizations?org=${encodeURIComponent(orgId)}`;
const expand = (id: string) => (previous: Record<string, boolean>) => ({ ...previous, [id]: true });

/**
 * Everything the sidebar's buttons, rows and context menus do. The shell calls it once and
 * hands the results to the tree; the functions keep their identity across renders.
 */
export function useSidebarActions(host: SidebarActionsHost): SidebarActions {
  const hostRef = useRef(host);
  const navigate = useNavigate();
  const navigateRef = useRef(navigate);
  // The actions run from events, after the latest render's host and router are in place.
  useLayoutEffect(() => {
    hostRef.current = host;
    navigateRef.current = navigate;
  }, [host, navigate]);

  const newCollection = useNewCollectionField(hostRef);
  const teamDeletion = useTeamDeletion(hostRef);
  const openFieldFor = newCollection.openFor;
  const openTeamDeletion = teamDeletion.openFor;

  const stable = useMemo(() => {
    const nav = () => useWorkspaceNavStore.getState();
    const openOrganizationPage = (orgId: string) => void navigateRef.current(organizationPagePath(orgId));

    const openers = {
      openNewCollectionFieldForPrivate: (workspaceId: string) => {
        if (openFieldFor(workspaceId)) nav().setPrivateSidebarExpanded(true);
      },
      openNewCollectionFieldForOrganization: (organization: TreeOrganization) => {
        const target = pickTeamWorkspaceForNewCollection(organization, nav().activeWorkspaceId);
        if (target && openFieldFor(target)) nav().setExpandedOrgIds(expand(organization.id));
      },
      openNewCollectionFieldForTeam: (team: TreeTeam) => {
        if (openFieldFor(team.workspaceId)) nav().setExpandedTeamIds(expand(team.id));
      },
    };

    const menus: SidebarMenuOpeners = {
      openOrganizationMenu: (event, organization) =>
        openMenuAt(event, organizationMenuItems(organization, () => openOrganizationPage(organization.id))),

      openTeamMenu: (event, organization, team) =>
        openMenuAt(
          event,
          teamMenuItems(organization, {
            openNewCollectionField: () => {
              if (!openFieldFor(team.workspaceId)) return;
              nav().setExpandedOrgIds(expand(organization.id));
              nav().setExpandedTeamIds(expand(team.id));
            },
            openOrganizationPage: () => openOrganizationPage(organization.id),
            openTeamDeletion: () =>
              openTeamDeletion({
                teamId: team.id,
                teamName: team.name,
                orgId: organization.id,
                workspaceId: team.workspaceId,
              }),
          }),
        ),

      openCollectionMenu: (event, workspaceId, collection) => {
        if (!sessionToken()) return;
        openMenuAt(
          event,
          collectionMenuItems({
            startNewRequest: () => startNewRequestDraft(workspaceId, collection.id),
            duplicate: () => duplicateCollectionFromMenu(hostRef.current, workspaceId, collection.id),
            openSettings: () => openCollectionSettings(workspaceId, collection.id),
            requestDeletion: () => requestCollectionDeletion(workspaceId, collection.id),
          }),
        );
      },

      openRequestMenu: (event, workspaceId, collectionId, request) => {
        if (!sessionToken()) return;
        const others = hostRef.current.collectionsOf(workspaceId).filter((collection) => collection.id !== collectionId);
        openMenuAt(
          event,
          requestMenuItems(others, {
            duplicate: () => duplicateRequestFromMenu(workspaceId, collectionId, request.id),
            moveTo: (toCollectionId) => moveRequestFromMenu(workspaceId, collectionId, toCollectionId, request.id),
            remove: () => deleteRequest(hostRef.current, workspaceId, collectionId, request.id),
          }),
        );
      },
    };

    return {
      ...openers,
      ...menus,
      startNewRequestDraft,
      deleteRequest: (workspaceId: string, collectionId: string, requestId: string) =>
        deleteRequest(hostRef.current, workspaceId, collectionId, requestId),
      dismissDraft,
    };
  }, [openFieldFor, openTeamDeletion]);

  return useMemo(
    () => ({ ...stable, newCollection: newCollection.state, teamDialog: teamDeletion.dialog }),
    [stable, newCollection.state, teamDeletion.dialog],
  );
}
