import { useId } from "react";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { DestructiveDialog } from "@/ui/workspace/collection/destructive-dialog";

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
  /** Closes the dialog and empties the confirmation; ignored while deleting. */
  cancel(): void;
  confirm(): void;
}

/** Asks for the team's exact name before its shared workspace and everything in it go away. */
export function TeamDeletionDialog({ team, confirmation, setConfirmation, deleting, cancel, confirm }: TeamDeletionDialogProps) {
  const inputId = useId();
  if (!team) return null;
  const matches = confirmation.trim() === team.teamName;
  return (
    <DestructiveDialog
      title="Eliminar equipo"
      deleting={deleting}
      confirmLabel="Eliminar equipo"
      confirmDisabled={!matches}
      onCancel={cancel}
      onConfirm={confirm}
    >
      <p className="mt-2 text-sm text-muted-foreground">
        Escribe el nombre exacto del equipo «<strong className="text-foreground">{team.teamName}</strong>» para confirmar.
        Se borrará el workspace colaborativo y todo su contenido.
      </p>
      <div className="mt-4 flex flex-col gap-2">
        <Label htmlFor={inputId}>Confirmación</Label>
        <Input
          id={inputId}
          autoFocus
          autoComplete="off"
          placeholder={team.teamName}
          value={confirmation}
          onChange={(event) => setConfirmation(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !deleting) confirm();
          }}
        />
      </div>
    </DestructiveDialog>
  );
}
