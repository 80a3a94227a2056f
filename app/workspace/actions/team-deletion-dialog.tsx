import { useId } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { BusyLabel } from "@/ui/workspace/collection/busy-label";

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
  const headingId = useId();
  const inputId = useId();
  if (!team) return null;
  const matches = confirmation.trim() === team.teamName;
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/70 backdrop-blur-sm"
      onClick={(event) => {
        if (event.target === event.currentTarget) cancel();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        className="w-full max-w-md rounded-xl border border-red-500/30 bg-background p-6 shadow-2xl"
      >
        <h2 id={headingId} className="text-lg font-semibold">
          Eliminar equipo
        </h2>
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
          <div className="mt-4 flex justify-end gap-2">
            <Button type="button" variant="outline" disabled={deleting} onClick={cancel}>
              Cancelar
            </Button>
            <Button
              type="button"
              disabled={deleting || !matches}
              onClick={confirm}
              className="bg-red-600 text-white hover:bg-red-500"
            >
              <BusyLabel busy={deleting} busyText="Eliminando…">
                Eliminar equipo
              </BusyLabel>
            </Button>
          </div>
        </div>
      </div>
    </div>
  );
}
