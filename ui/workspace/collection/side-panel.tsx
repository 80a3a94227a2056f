import { useId, type ReactNode } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { ModalBackdrop, ModalContent, ModalLayer } from "@/ui/modal-layer";

export interface SidePanelProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  side?: "right" | "left";
  title?: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  className?: string;
}

/** A modal panel along one edge of the window; the backdrop, "Cerrar" and Escape close it. */
export function SidePanel({ open, onOpenChange, side = "right", title, description, children, className }: SidePanelProps) {
  const titleId = useId();
  const descriptionId = useId();
  const close = () => onOpenChange(false);

  return (
    <ModalLayer open={open} onDismiss={close}>
      <div className="fixed inset-0 z-50">
        <ModalBackdrop asChild>
          {/* Out of the Tab order: the focus stays in the panel, where "Cerrar" does the same. */}
          <button
            type="button"
            tabIndex={-1}
            aria-label="Cerrar panel"
            className="absolute inset-0 size-full bg-black/55 backdrop-blur-sm"
            onClick={close}
          />
        </ModalBackdrop>
        <ModalContent
          aria-labelledby={title ? titleId : undefined}
          aria-describedby={description ? descriptionId : undefined}
          data-side={side}
          className={cn(
            "absolute inset-y-0 flex h-full w-full max-w-[28rem] flex-col bg-background shadow-xl",
            side === "left" ? "left-0 border-r border-border" : "right-0 border-l border-border",
            className,
          )}
        >
          <div className="flex items-start justify-between gap-3 border-b border-border p-4">
            <div className="flex min-w-0 flex-col gap-1">
              {title ? (
                <h2 id={titleId} className="text-base font-semibold">
                  {title}
                </h2>
              ) : null}
              {description ? (
                <p id={descriptionId} className="text-xs text-muted-foreground">
                  {description}
                </p>
              ) : null}
            </div>
            <Button type="button" variant="ghost" size="sm" onClick={close}>
              Cerrar
            </Button>
          </div>
          <div className="flex-1 overflow-y-auto p-4">{children}</div>
        </ModalContent>
      </div>
    </ModalLayer>
  );
}
