import type { NewCollectionFieldState } from "./use-sidebar-actions";

export interface NewCollectionFieldProps {
  workspaceId: string;
  state: NewCollectionFieldState;
}

/** The name field at the top of a workspace's collections, shown by the "+" buttons. */
export function NewCollectionField({ workspaceId, state }: NewCollectionFieldProps) {
  if (state.openWorkspaceId !== workspaceId) return null;
  return (
    <input
      aria-label="Nombre de la nueva colección"
      placeholder="Nombre de la colección"
      value={state.nameOf(workspaceId)}
      onChange={(event) => state.setName(workspaceId, event.target.value)}
    />
  );
}
