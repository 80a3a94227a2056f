import { Loader2 } from "lucide-react";
import { useEffect, useRef } from "react";
import { focusFellToPage } from "@/ui/focus-when-shown";
import { Input } from "@/ui/input";

export interface TitleRowProps {
  /** The stored request's name; null while a draft or a blank editor is open. */
  storedName: string | null;
  draftTitle: string;
  titleText: string;
  onTitleTextChange(text: string): void;
  editing: boolean;
  onEditingChange(editing: boolean): void;
  renaming: boolean;
  /** Commits the typed title; it ends the editing itself. */
  onCommit(): void | Promise<void>;
}

/** "📝 " and the best name there is. */
export function titleLabel(storedName: string | null, draftTitle: string): string {
  const name = storedName?.trim() || draftTitle.trim();
  return `📝 ${name || "Sin título"}`;
}

export function TitleRow(props: TitleRowProps) {
  const { storedName, draftTitle, titleText, onTitleTextChange, editing, onEditingChange, renaming, onCommit } = props;
  // Enter and the blur that follows it (or a second blur while the rename runs) commit once.
  const committing = useRef(false);
  const titleButton = useRef<HTMLButtonElement>(null);
  const wasEditing = useRef(editing);
  const nameToEdit = storedName !== null ? storedName.trim() : draftTitle;

  const commit = async () => {
    if (committing.current) return;
    committing.current = true;
    try {
      await onCommit();
    } finally {
      committing.current = false;
    }
  };

  // Enter or Escape ends the editing with the focus in a field that goes away: the title takes it.
  // A blur to elsewhere leaves the focus where the user put it.
  useEffect(() => {
    if (wasEditing.current && !editing && focusFellToPage()) titleButton.current?.focus();
    wasEditing.current = editing;
  }, [editing]);

  return (
    <div className="flex min-h-9 items-center gap-2">
      {editing ? (
        <Input
          aria-label="Nombre del request"
          autoFocus
          className="max-w-md text-base font-semibold"
          value={titleText}
          onChange={(event) => onTitleTextChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              void commit();
            } else if (event.key === "Escape") {
              onTitleTextChange(nameToEdit);
              onEditingChange(false);
            }
          }}
          onBlur={() => void commit()}
        />
      ) : (
        <button
          ref={titleButton}
          type="button"
          className="truncate rounded-md px-1 text-left text-base font-semibold hover:bg-muted/40"
          onClick={() => {
            onTitleTextChange(nameToEdit);
            onEditingChange(true);
          }}
        >
          {titleLabel(storedName, draftTitle)}
        </button>
      )}
      {renaming && <Loader2 aria-label="Renombrando" className="size-4 animate-spin text-muted-foreground" />}
    </div>
  );
}
