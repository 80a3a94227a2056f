import { UserRound, Users } from "lucide-react";
import { useMemo } from "react";
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { TreeOrganization, TreeTeam } from "@/shared/stores/workspace-tree";
import { cn } from "@/ui/cn";
import { OrgBadge } from "@/ui/org-badge";
import type { SidebarActions } from "../actions/use-sidebar-actions";
import { CollectionBranch, type CollectionRowHandlers } from "./collection-branch";
import { groupDraftsByCollection } from "./group-drafts";
import { pickTeamWorkspaceForNewCollection } from "./pick-team-workspace";
import type { SidebarListsStore } from "./sidebar-lists";
import type { SidebarLoaders } from "./sidebar-loaders";
import { AddButton, ExpandChevron, rowLabelButtonClass, TreeNote, treeRowClass } from "./tree-parts";

export interface SidebarTreeProps {
  lists: SidebarListsStore;
  loaders: SidebarLoaders;
  actions: SidebarActions;
  handlers: CollectionRowHandlers;
}

function Caption({ children }: { children: string }) {
  return <p className="px-2 pt-3 pb-1 text-[10px] font-semibold tracking-[0.14em] text-muted-foreground/80 uppercase">{children}</p>;
}

/** A workspace's button: its name over a small line saying whose it is. */
function WorkspaceButton({ name, kind, icon, active, onClick, onContextMenu }: {
  name: string;
  kind: string;
  icon: React.ReactNode;
  active: boolean;
  onClick: () => void;
  onContextMenu?: (event: React.MouseEvent) => void;
}) {
  return (
    <button type="button" aria-current={active || undefined} className={cn(rowLabelButtonClass, "py-1")} onClick={onClick} onContextMenu={onContextMenu}>
      <span
        className={cn(
          "flex size-6 shrink-0 items-center justify-center rounded-md border [&_svg]:size-3.5",
          active ? "border-primary/40 bg-primary/15 text-primary" : "border-white/10 bg-white/[0.03] text-muted-foreground",
        )}
      >
        {icon}
      </span>
      <span className="flex min-w-0 flex-col leading-tight">
        <span className={cn("truncate font-medium", active ? "text-primary" : "text-foreground")}>{name}</span>
        <span className="text-[10px] text-muted-foreground">{kind}</span>
      </span>
    </button>
  );
}

/** The tree of the sidebar: the private workspace, then every organisation with its team workspaces. */
export function SidebarTree({ lists, loaders, actions, handlers }: SidebarTreeProps) {
  const nav = useWorkspaceNavStore(
    useShallow((state) => ({
      tree: state.tree,
      activeWorkspaceId: state.activeWorkspaceId,
      selectedCollectionId: state.selectedCollectionId,
      selectedRequestId: state.selectedRequestId,
      activeDraftId: state.activeDraftId,
      expandedOrgIds: state.expandedOrgIds,
      expandedTeamIds: state.expandedTeamIds,
      expandedCollectionIds: state.expandedCollectionIds,
      privateSidebarExpanded: state.privateSidebarExpanded,
    })),
  );
  const shown = useStore(
    lists,
    useShallow((state) => ({
      collectionsByWorkspace: state.collectionsByWorkspace,
      requestsByCollection: state.requestsByCollection,
      loadingCollectionsWorkspaceId: state.loadingCollectionsWorkspaceId,
      loadingRequestsCollectionId: state.loadingRequestsCollectionId,
    })),
  );
  const drafts = useRequestDraftsStore((state) => state.drafts);
  const draftsByCollection = useMemo(() => groupDraftsByCollection(drafts), [drafts]);

  const tree = nav.tree;
  if (!tree || !tree.privateWorkspace.id) return <TreeNote>Cargando…</TreeNote>;

  const store = useWorkspaceNavStore.getState;
  const loadCollectionsWhenUnknown = (workspaceId: string) => {
    if (!loaders.collectionsKnown(workspaceId)) void loaders.loadWorkspaceCollections(workspaceId);
  };
  const openWorkspace = (workspaceId: string) => {
    store().setActiveWorkspace(workspaceId);
    store().setSelectedCollection(null);
    store().setSelectedRequest(null);
    loadCollectionsWhenUnknown(workspaceId);
  };
  const branch = (workspaceId: string) => (
    <div className="ml-[9px] border-l border-white/[0.07] pl-1.5">
      <CollectionBranch
        workspaceId={workspaceId}
        collections={shown.collectionsByWorkspace[workspaceId]}
        collectionsLoading={shown.loadingCollectionsWorkspaceId === workspaceId}
        requestsByCollection={shown.requestsByCollection}
        loadingRequestsCollectionId={shown.loadingRequestsCollectionId}
        expandedCollectionIds={nav.expandedCollectionIds}
        selectedCollectionId={nav.selectedCollectionId}
        selectedRequestId={nav.selectedRequestId}
        activeDraftId={nav.activeDraftId}
        draftsByCollection={draftsByCollection}
        onReorderCollections={loaders.reorderCollections}
        newCollectionField={actions.newCollection}
        handlers={handlers}
      />
    </div>
  );

  const privateId = tree.privateWorkspace.id;
  const togglePrivate = () => {
    const expanding = !nav.privateSidebarExpanded;
    store().setPrivateSidebarExpanded(expanding);
    if (expanding) loadCollectionsWhenUnknown(privateId);
  };

  const teamRow = (organization: TreeOrganization, team: TreeTeam) => {
    const expanded = nav.expandedTeamIds[team.id] !== false;
    const toggle = () => {
      store().setExpandedTeamIds((previous) => ({ ...previous, [team.id]: !expanded }));
      if (!expanded) loadCollectionsWhenUnknown(team.workspaceId);
    };
    const active = nav.activeWorkspaceId === team.workspaceId;
    return (
      <li key={team.id}>
        <div className={treeRowClass(active, "soft")}>
          <ExpandChevron expanded={expanded} label={expanded ? "Contraer equipo" : "Expandir equipo"} onToggle={toggle} />
          <WorkspaceButton
            name={team.name}
            kind="Equipo"
            icon={<Users aria-hidden />}
            active={active}
            onClick={() => openWorkspace(team.workspaceId)}
            onContextMenu={(event) => actions.openTeamMenu(event, organization, team)}
          />
          <AddButton title="Nueva colección" onClick={() => actions.openNewCollectionFieldForTeam(team)} />
        </div>
        {expanded ? branch(team.workspaceId) : null}
      </li>
    );
  };

  const organizationBlock = (organization: TreeOrganization) => {
    const expanded = nav.expandedOrgIds[organization.id] !== false;
    const toggle = () => store().setExpandedOrgIds((previous) => ({ ...previous, [organization.id]: !expanded }));
    const target = pickTeamWorkspaceForNewCollection(organization, nav.activeWorkspaceId);
    return (
      <li key={organization.id} className="flex flex-col">
        <div className={treeRowClass()}>
          <ExpandChevron expanded={expanded} label={expanded ? "Contraer organización" : "Expandir organización"} onToggle={toggle} />
          <button
            type="button"
            aria-expanded={expanded}
            className={cn(rowLabelButtonClass, "py-1.5")}
            onClick={toggle}
            onContextMenu={(event) => actions.openOrganizationMenu(event, organization)}
          >
            <OrgBadge
              variant="compact"
              name={organization.name}
              role={organization.role}
              ownerUsername={organization.ownerUsername}
              teamsCount={organization.teamsCount}
              requestsCount={organization.requestsCount}
            />
          </button>
          {target ? (
            <AddButton
              title="Nueva colección en un equipo de esta organización"
              label="Nueva colección"
              onClick={() => actions.openNewCollectionFieldForOrganization(organization)}
            />
          ) : null}
        </div>
        {expanded ? (
          <div className="ml-[9px] border-l border-white/[0.07] pl-1.5">
            {organization.teams.length === 0 ? (
              <TreeNote>Sin equipos donde seas miembro.</TreeNote>
            ) : (
              <ul aria-label={`Equipos de ${organization.name}`} className="flex flex-col gap-px">
                {organization.teams.map((team) => teamRow(organization, team))}
              </ul>
            )}
          </div>
        ) : null}
      </li>
    );
  };

  const privateActive = nav.activeWorkspaceId === privateId;
  return (
    <ul aria-label="Workspaces" className="flex flex-col gap-px px-2 pb-4">
      <li>
        <Caption>Espacio privado</Caption>
        <div className={treeRowClass(privateActive, "soft")}>
          <ExpandChevron
            expanded={nav.privateSidebarExpanded}
            label={nav.privateSidebarExpanded ? "Contraer espacio privado" : "Expandir espacio privado"}
            onToggle={togglePrivate}
          />
          <WorkspaceButton
            name={tree.privateWorkspace.label}
            kind="Solo tú"
            icon={<UserRound aria-hidden />}
            active={privateActive}
            onClick={() => openWorkspace(privateId)}
          />
          <AddButton title="Nueva colección" onClick={() => actions.openNewCollectionFieldForPrivate(privateId)} />
        </div>
        {nav.privateSidebarExpanded ? branch(privateId) : null}
      </li>
      <li>
        <Caption>ESPACIO COLABORATIVO</Caption>
        {tree.organizations.length === 0 ? (
          <TreeNote>Sin organizaciones</TreeNote>
        ) : (
          <ul aria-label="Organizaciones" className="flex flex-col gap-1">
            {tree.organizations.map(organizationBlock)}
          </ul>
        )}
      </li>
    </ul>
  );
}
