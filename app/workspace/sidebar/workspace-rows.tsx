import { UserRound, Users } from "lucide-react";
import type { ReactNode } from "react";
import { menuTriggerProps, type MenuEvent } from "@/app/frame/context-menu/menu-trigger";
import type { ExpansionMap } from "@/shared/stores/workspace-nav-store";
import type { TreeOrganization, TreeTeam } from "@/shared/stores/workspace-tree";
import { cn } from "@/ui/cn";
import { OrgBadge } from "@/ui/org-badge";
import type { SidebarActions } from "../actions/use-sidebar-actions";
import { pickTeamWorkspaceForNewCollection } from "./pick-team-workspace";
import { addButton, expandChevron, rowLabelButtonClass, TreeNote, treeRowClass } from "./tree-parts";

export function Caption({ children }: { children: string }) {
  return <p className="px-2 pt-3 pb-1 text-[10px] font-semibold tracking-[0.14em] text-muted-foreground/80 uppercase">{children}</p>;
}

/** Children of a tree row, indented under it beside a guide line. */
export function Indented({ children }: { children: ReactNode }) {
  return <div className="ml-[9px] border-l border-white/[0.07] pl-1.5">{children}</div>;
}

interface WorkspaceButtonProps {
  name: string;
  /** The small line under the name saying whose the workspace is. */
  kind: string;
  icon: ReactNode;
  active: boolean;
  onClick(): void;
  onContextMenu?(event: MenuEvent): void;
}

function WorkspaceButton({ name, kind, icon, active, onClick, onContextMenu }: WorkspaceButtonProps) {
  return (
    <button type="button" aria-current={active || undefined} className={cn(rowLabelButtonClass, "py-1")} onClick={onClick} {...(onContextMenu ? menuTriggerProps(onContextMenu) : {})}>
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

/** What a workspace row needs of the tree around it. */
export interface WorkspaceRowContext {
  activeWorkspaceId: string | null;
  actions: SidebarActions;
  /** Makes the workspace active with nothing selected, loading its collections when unknown. */
  openWorkspace(workspaceId: string): void;
  loadCollectionsWhenUnknown(workspaceId: string): void;
  renderBranch(workspaceId: string): ReactNode;
}

export interface PrivateWorkspaceRowProps extends WorkspaceRowContext {
  workspaceId: string;
  label: string;
  expanded: boolean;
  setExpanded(expanded: boolean): void;
}

export function PrivateWorkspaceRow({ workspaceId, label, expanded, setExpanded, ...context }: PrivateWorkspaceRowProps) {
  const active = context.activeWorkspaceId === workspaceId;
  const toggle = () => {
    setExpanded(!expanded);
    if (!expanded) context.loadCollectionsWhenUnknown(workspaceId);
  };
  return (
    <>
      <div className={treeRowClass(active, "soft")}>
        {expandChevron(expanded, expanded ? "Contraer espacio privado" : "Expandir espacio privado", toggle)}
        <WorkspaceButton name={label} kind="Solo tú" icon={<UserRound aria-hidden />} active={active} onClick={() => context.openWorkspace(workspaceId)} />
        {addButton({ title: "Nueva colección", onClick: () => context.actions.openNewCollectionFieldForPrivate(workspaceId) })}
      </div>
      {expanded ? <Indented>{context.renderBranch(workspaceId)}</Indented> : null}
    </>
  );
}

interface TeamRowProps extends WorkspaceRowContext {
  organization: TreeOrganization;
  team: TreeTeam;
  expanded: boolean;
  setExpandedTeamIds(update: (previous: ExpansionMap) => ExpansionMap): void;
}

function TeamRow({ organization, team, expanded, setExpandedTeamIds, ...context }: TeamRowProps) {
  const active = context.activeWorkspaceId === team.workspaceId;
  const toggle = () => {
    setExpandedTeamIds((previous) => ({ ...previous, [team.id]: !expanded }));
    if (!expanded) context.loadCollectionsWhenUnknown(team.workspaceId);
  };
  return (
    <li>
      <div className={treeRowClass(active, "soft")}>
        {expandChevron(expanded, expanded ? "Contraer equipo" : "Expandir equipo", toggle)}
        <WorkspaceButton
          name={team.name}
          kind="Equipo"
          icon={<Users aria-hidden />}
          active={active}
          onClick={() => context.openWorkspace(team.workspaceId)}
          onContextMenu={(event) => context.actions.openTeamMenu(event, organization, team)}
        />
        {addButton({ title: "Nueva colección", onClick: () => context.actions.openNewCollectionFieldForTeam(team) })}
      </div>
      {expanded ? <Indented>{context.renderBranch(team.workspaceId)}</Indented> : null}
    </li>
  );
}

export interface OrganizationBlockProps extends WorkspaceRowContext {
  organization: TreeOrganization;
  expandedOrgIds: ExpansionMap;
  expandedTeamIds: ExpansionMap;
  setExpandedOrgIds(update: (previous: ExpansionMap) => ExpansionMap): void;
  setExpandedTeamIds(update: (previous: ExpansionMap) => ExpansionMap): void;
}

/** An organisation's label (chevron and badge both open and close it), its "+" and its teams. */
export function OrganizationBlock({ organization, expandedOrgIds, expandedTeamIds, setExpandedOrgIds, setExpandedTeamIds, ...context }: OrganizationBlockProps) {
  const expanded = expandedOrgIds[organization.id] !== false;
  const toggle = () => setExpandedOrgIds((previous) => ({ ...previous, [organization.id]: !expanded }));
  const target = pickTeamWorkspaceForNewCollection(organization, context.activeWorkspaceId);
  return (
    <li className="flex flex-col">
      <div className={treeRowClass()}>
        {expandChevron(expanded, expanded ? "Contraer organización" : "Expandir organización", toggle)}
        <button
          type="button"
          aria-expanded={expanded}
          className={cn(rowLabelButtonClass, "py-1.5")}
          onClick={toggle}
          {...menuTriggerProps((event) => context.actions.openOrganizationMenu(event, organization))}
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
          addButton({
            title: "Nueva colección en un equipo de esta organización",
            label: "Nueva colección",
            onClick: () => context.actions.openNewCollectionFieldForOrganization(organization),
          })
        ) : null}
      </div>
      {expanded ? (
        <Indented>
          {organization.teams.length === 0 ? (
            <TreeNote>Sin equipos donde seas miembro.</TreeNote>
          ) : (
            <ul aria-label={`Equipos de ${organization.name}`} className="flex flex-col gap-px">
              {organization.teams.map((team) => (
                <TeamRow
                  key={team.id}
                  {...context}
                  organization={organization}
                  team={team}
                  expanded={expandedTeamIds[team.id] !== false}
                  setExpandedTeamIds={setExpandedTeamIds}
                />
              ))}
            </ul>
          )}
        </Indented>
      ) : null}
    </li>
  );
}
