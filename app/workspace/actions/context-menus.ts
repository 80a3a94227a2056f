import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { ContextMenuItem } from "@/shared/stores/context-menu-store";
import type { TreeOrganization } from "@/shared/stores/workspace-tree";

type Run = () => void | Promise<void>;

const isOwner = (organization: TreeOrganization) => organization.role === "owner";

/** An entry only the organisation's owner may use; others see it dimmed with the reason. */
function ownerOnly(organization: TreeOrganization, id: string, label: string, hint: string, onSelect: Run): ContextMenuItem {
  return isOwner(organization)
    ? { kind: "action", id, label, onSelect }
    : { kind: "action", id, label, disabled: true, hint, onSelect };
}

export function organizationMenuItems(organization: TreeOrganization, openOrganizationPage: Run): ContextMenuItem[] {
  return [
    ownerOnly(
      organization,
      "rename-org",
      "Cambiar nombre",
      "Solo el dueño de la organización puede renombrarla.",
      openOrganizationPage,
    ),
    { kind: "action", id: "members", label: "Gestionar Miembros", onSelect: openOrganizationPage },
  ];
}

export interface TeamMenuActions {
  openNewCollectionField: Run;
  openOrganizationPage: Run;
  openTeamDeletion: Run;
}

export function teamMenuItems(organization: TreeOrganization, actions: TeamMenuActions): ContextMenuItem[] {
  return [
    { kind: "action", id: "new-coll", label: "Nueva Colección", onSelect: actions.openNewCollectionField },
    { kind: "action", id: "team-settings", label: "Configuración de Equipo", onSelect: actions.openOrganizationPage },
    ownerOnly(
      organization,
      "del-team",
      "Eliminar Equipo",
      "Solo el dueño de la organización puede eliminar equipos.",
      actions.openTeamDeletion,
    ),
  ];
}

export interface CollectionMenuActions {
  startNewRequest: Run;
  duplicate: Run;
  openSettings: Run;
  requestDeletion: Run;
}

export function collectionMenuItems(actions: CollectionMenuActions): ContextMenuItem[] {
  return [
    { kind: "action", id: "new-req", label: "Nuevo Request", onSelect: actions.startNewRequest },
    { kind: "action", id: "dup-coll", label: "Duplicar Colección", onSelect: actions.duplicate },
    { kind: "action", id: "coll-settings", label: "Configuración", onSelect: actions.openSettings },
    { kind: "action", id: "del-coll", label: "Eliminar Colección", onSelect: actions.requestDeletion },
  ];
}

export interface RequestMenuActions {
  duplicate: Run;
  moveTo(collectionId: string): void | Promise<void>;
  remove: Run;
}

/** `otherCollections`: the workspace's collections in the sidebar's order, the request's own left out. */
export function requestMenuItems(otherCollections: CollectionSummary[], actions: RequestMenuActions): ContextMenuItem[] {
  return [
    { kind: "action", id: "dup-req", label: "Duplicar", onSelect: actions.duplicate },
    {
      kind: "submenu",
      id: "move",
      label: "Mover a…",
      items: otherCollections.map((collection) => ({
        id: collection.id,
        label: collection.name,
        onSelect: () => actions.moveTo(collection.id),
      })),
    },
    { kind: "action", id: "del-req", label: "Eliminar", onSelect: actions.remove },
  ];
}
