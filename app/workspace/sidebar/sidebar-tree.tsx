import { useShallow } from "zustand/react/shallow";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { SidebarActions } from "../actions/use-sidebar-actions";
import { TREE_FAILURE } from "../load-workspace-tree";
import { CollectionBranch, type CollectionRowHandlers } from "./collection-branch";
import type { SidebarListsStore } from "./sidebar-lists";
import type { SidebarLoaders } from "./sidebar-loaders";
import { TreeFailure, TreeNote } from "./tree-parts";
import { Caption, OrganizationBlock, PrivateWorkspaceRow, type WorkspaceRowContext } from "./workspace-rows";

export interface SidebarTreeProps {
  lists: SidebarListsStore;
  loaders: SidebarLoaders;
  actions: SidebarActions;
  handlers: CollectionRowHandlers;
}

/** The tree of the sidebar: the private workspace, then every organisation with its team workspaces. */
export function SidebarTree({ lists, loaders, actions, handlers }: SidebarTreeProps) {
  const nav = useWorkspaceNavStore(
    useShallow((state) => ({
      tree: state.tree,
      treeLoadFailed: state.treeLoadFailed,
      activeWorkspaceId: state.activeWorkspaceId,
      expandedOrgIds: state.expandedOrgIds,
      expandedTeamIds: state.expandedTeamIds,
      privateSidebarExpanded: state.privateSidebarExpanded,
    })),
  );
  const tree = nav.tree;
  if (!tree || !tree.privateWorkspace.id) {
    if (nav.treeLoadFailed) return <TreeFailure text={TREE_FAILURE} onRetry={() => useWorkspaceNavStore.getState().bumpTreeReload()} />;
    return <TreeNote>Cargando…</TreeNote>;
  }

  const store = useWorkspaceNavStore.getState;
  const loadCollectionsWhenUnknown = (workspaceId: string) => {
    if (!loaders.collectionsKnown(workspaceId)) void loaders.loadWorkspaceCollections(workspaceId);
  };
  // The active workspace's list is also the page's: the raised counter reloads both.
  const retryCollections = (workspaceId: string) => {
    if (workspaceId === store().activeWorkspaceId) store().bumpCollectionsReload();
    else void loaders.loadWorkspaceCollections(workspaceId);
  };
  const context: WorkspaceRowContext = {
    activeWorkspaceId: nav.activeWorkspaceId,
    actions,
    loadCollectionsWhenUnknown,
    openWorkspace: (workspaceId) => {
      store().setActiveWorkspace(workspaceId);
      store().setSelectedCollection(null);
      store().setSelectedRequest(null);
      loadCollectionsWhenUnknown(workspaceId);
    },
    renderBranch: (workspaceId) => (
      <CollectionBranch
        lists={lists}
        workspaceId={workspaceId}
        onRetryCollections={retryCollections}
        onReorderCollections={loaders.reorderCollections}
        newCollectionField={actions.newCollection}
        handlers={handlers}
      />
    ),
  };

  return (
    <ul aria-label="Workspaces" className="flex flex-col gap-px px-2 pb-4">
      <li>
        <Caption>Espacio privado</Caption>
        <PrivateWorkspaceRow
          {...context}
          workspaceId={tree.privateWorkspace.id}
          label={tree.privateWorkspace.label}
          expanded={nav.privateSidebarExpanded}
          setExpanded={(expanded) => store().setPrivateSidebarExpanded(expanded)}
        />
      </li>
      <li>
        <Caption>ESPACIO COLABORATIVO</Caption>
        {tree.organizations.length === 0 ? (
          <TreeNote>Sin organizaciones</TreeNote>
        ) : (
          <ul aria-label="Organizaciones" className="flex flex-col gap-1">
            {tree.organizations.map((organization) => (
              <OrganizationBlock
                key={organization.id}
                {...context}
                organization={organization}
                expandedOrgIds={nav.expandedOrgIds}
                expandedTeamIds={nav.expandedTeamIds}
                setExpandedOrgIds={(update) => store().setExpandedOrgIds(update)}
                setExpandedTeamIds={(update) => store().setExpandedTeamIds(update)}
              />
            ))}
          </ul>
        )}
      </li>
    </ul>
  );
}
