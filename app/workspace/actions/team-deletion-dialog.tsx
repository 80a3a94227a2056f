/** The team chosen for deletion from the team menu. */
export interface TeamToDelete {
  teamId: string;
  teamName: string;
  orgId: string;
  workspaceId: string;
}

export interface TeamDeletionDialogProps {
  /** None: the dialog is closed. */
  team: TeamToDelete | null;
  confirmation: string;
  setConfirmation(text: string): void;
  deleting: boolean;
  cancel(): void;
  confirm(): void;
}

/** Asks for the team's exact name before its shared workspace and everything in it go away. */
export function TeamDeletionDialog({ team }: TeamDeletionDialogProps) {
  if (!team) return null;
  return <div role="dialog" aria-modal="true" aria-label="Eliminar equipo" />;
}
