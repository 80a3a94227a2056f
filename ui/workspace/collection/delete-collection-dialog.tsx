import { useId } from "react";
import { Button } from "@/ui/button";
import { BusyLabel } from "./busy-label";

export interface DeleteCollectionDialogProps {
  collectionName: string;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** Asks before a collection and all its requests go for good. */
export function DeleteCollectionDialog({ collectionName, deleting, onCancel, onConfirm }: DeleteCollectionDialogProps) {
  const headingId = useId();
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/70"
      onClick={(event) => {
        if (event.target === event.currentTarget && !deleting) onCancel();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        className="w-full max-w-md rounded-xl border border-border bg-background p-6 shadow-xl"
      >
        <h2 id={headingId} className="text-lg font-semibold">
          ¿Estás seguro?
        </h2>
        <p className="mt-2 text-sm text-muted-foreground">
          Se eliminará la colección <strong className="text-foreground">{collectionName}</strong> y todos sus requests
          guardados. Esta acción no se puede deshacer.
        </p>
        <div className="mt-6 flex justify-end gap-2">
          <Button type="button" variant="outline" disabled={deleting} onClick={onCancel}>
            Cancelar
          </Button>
          <Button
            type="button"
            disabled={deleting}
            onClick={onConfirm}
            className="bg-red-600 text-white hover:bg-red-500"
          >
            <BusyLabel busy={deleting} busyText="Eliminando…">
              Eliminar definitivamente
            </BusyLabel>
          </Button>
        </div>
      </div>
    </div>
  );
}
