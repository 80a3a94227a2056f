import { ChevronDown } from "lucide-react";
import { useEffect, useRef } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { focusKey } from "@/ui/focus-when-shown";
import type { RequestSaving } from "@/shared/saving/use-request-saving";

export interface SaveSplitButtonProps {
  saving: RequestSaving;
  className?: string;
}

/** The "Guardar" button, which takes the focus back when the save panel closes. */
export const SAVE_BUTTON_FOCUS_KEY = "save-request";

/** "Guardar" and, behind the chevron, "Guardar como copia", in one frame. */
export function SaveSplitButton({ saving, className }: SaveSplitButtonProps) {
  const frame = useRef<HTMLDivElement>(null);
  const { splitMenuOpen, setSplitMenuOpen, canSave } = saving;

  useEffect(() => {
    if (!splitMenuOpen) return;
    const onPointerDown = (event: MouseEvent) => {
      if (!frame.current?.contains(event.target as Node)) setSplitMenuOpen(false);
    };
    document.addEventListener("mousedown", onPointerDown);
    return () => document.removeEventListener("mousedown", onPointerDown);
  }, [splitMenuOpen, setSplitMenuOpen]);

  return (
    <div ref={frame} className={cn("relative inline-flex shrink-0", className)}>
      <div className="inline-flex overflow-hidden rounded-md border border-border">
        <Button
          type="button"
          variant="secondary"
          className="rounded-none"
          disabled={!canSave}
          onClick={saving.openSavePanel}
          {...focusKey(SAVE_BUTTON_FOCUS_KEY)}
        >
          Guardar
        </Button>
        <Button
          type="button"
          variant="secondary"
          className="rounded-none border-l border-border px-2"
          disabled={!canSave}
          aria-label="Más opciones de guardado"
          aria-haspopup="menu"
          aria-expanded={splitMenuOpen}
          onClick={() => setSplitMenuOpen(!splitMenuOpen)}
        >
          <ChevronDown aria-hidden />
        </Button>
      </div>
      {splitMenuOpen && (
        <div role="menu" className="absolute top-full right-0 z-20 mt-1 min-w-44 rounded-md border border-border bg-card p-1 shadow-lg">
          <button
            type="button"
            role="menuitem"
            className="w-full rounded px-3 py-1.5 text-left text-sm hover:bg-muted/50"
            onClick={saving.openCopyPanel}
          >
            Guardar como copia
          </button>
        </div>
      )}
    </div>
  );
}
