import { useId, type ReactNode } from "react";
import { Button } from "@/ui/button";
import { ModalBackdrop, ModalContent, ModalLayer } from "@/ui/modal-layer";
import { BusyLabel } from "./busy-label";

export interface DestructiveDialogProps {
  title: string;
  /** While true the backdrop, Escape and "Cancelar" do nothing and the confirm button shows "Eliminando…". */
  deleting: boolean;
  confirmLabel: string;
  /** Beyond `deleting`: for instance until a typed confirmation matches. */
  confirmDisabled?: boolean;
  onCancel: () => void;
  onConfirm: () => void;
  children: ReactNode;
}

/** The modal that stands between the user and a deletion that cannot be undone. */
export function DestructiveDialog({
  title,
  deleting,
  confirmLabel,
  confirmDisabled = false,
  onCancel,
  onConfirm,
  children,
}: DestructiveDialogProps) {
  const headingId = useId();
  return (
    <ModalLayer open onDismiss={deleting ? undefined : onCancel}>
      <ModalBackdrop className="fixed inset-0 z-[60] flex items-center justify-center bg-black/70">
        <ModalContent
          aria-labelledby={headingId}
          className="w-full max-w-md rounded-xl border border-border bg-background p-6 shadow-xl"
        >
          <h2 id={headingId} className="text-lg font-semibold">
            {title}
          </h2>
          {children}
          <div className="mt-6 flex justify-end gap-2">
            <Button type="button" variant="outline" disabled={deleting} onClick={onCancel}>
              Cancelar
            </Button>
            <Button
              type="button"
              disabled={deleting || confirmDisabled}
              onClick={onConfirm}
              className="bg-red-600 text-white hover:bg-red-500"
            >
              <BusyLabel busy={deleting} busyText="Eliminando…">
                {confirmLabel}
              </BusyLabel>
            </Button>
          </div>
        </ModalContent>
      </ModalBackdrop>
    </ModalLayer>
  );
}
