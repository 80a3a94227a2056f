import { ChevronDown } from "lucide-react";
import { useEffect, useLayoutEffect, useRef } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { focusKey } from "@/ui/focus-when-shown";
import { focusEntry, menuEntries, stepThroughMenu } from "@/ui/menu-focus";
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
  const menu = useRef<HTMLDivElement>(null);
  const chevron = useRef<HTMLButtonElement>(null);
  const { splitMenuOpen, setSplitMenuOpen, canSave } = saving;

  // The menu works as the context menu does: it opens with the focus on its entry, the arrows move,
  // Escape closes it and gives the focus back to the chevron.
  useLayoutEffect(() => {
    if (splitMenuOpen && menu.current) focusEntry(menuEntries(menu.current)[0]);
  }, [splitMenuOpen]);
  const closeToChevron = () => {
    chevron.current?.focus();
    setSplitMenuOpen(false);
  };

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
          ref={chevron}
          aria-label="Más opciones de guardado"
          aria-haspopup="menu"
          aria-expanded={splitMenuOpen}
          onClick={() => setSplitMenuOpen(!splitMenuOpen)}
        >
          <ChevronDown aria-hidden />
        </Button>
      </div>
      {splitMenuOpen && (
        <div
          ref={menu}
          role="menu"
          className="absolute top-full right-0 z-20 mt-1 min-w-44 rounded-md border border-border bg-card p-1 shadow-lg"
          onKeyDown={(event) => {
            if (stepThroughMenu(event.currentTarget, event.key) || event.key === "Tab") event.preventDefault();
            else if (event.key === "Escape") closeToChevron();
          }}
        >
          <button
            type="button"
            role="menuitem"
            tabIndex={-1}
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
