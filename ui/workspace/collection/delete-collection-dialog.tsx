import { DestructiveDialog } from "./destructive-dialog";

export interface DeleteCollectionDialogProps {
  collectionName: string;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** Asks before a collection and all its requests go for good. */
export function DeleteCollectionDialog({ collectionName, deleting, onCancel, onConfirm }: DeleteCollectionDialogProps) {
  return (
    <DestructiveDialog
      title="¿Estás seguro?"
      deleting={deleting}
      confirmLabel="Eliminar definitivamente"
      onCancel={onCancel}
      onConfirm={onConfirm}
    >
      <p className="mt-2 text-sm text-muted-foreground">
        Se eliminará la colección <strong className="text-foreground">{collectionName}</strong> y todos sus requests
        guardados. Esta acción no se puede deshacer.
      </p>
    </DestructiveDialog>
  );
}
