import { useEditorStatusStore, type EditorStatusKey, type EditorStatusState } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore, type RequestDraftsState } from "@/shared/stores/request-drafts-store";
import { cn } from "@/ui/cn";

const DRAFT_PREFIX = "draft:";

const isBlank = (text: string) => text.trim() === "";

const UNSAVED = 1;
const MISSING_URL = 2;

/** What the stored drafts and edit buffers say about a key, beside the editor's own flags, as bits. */
function localStatusOf(state: RequestDraftsState, key: EditorStatusKey): number {
  if (key.startsWith(DRAFT_PREFIX)) {
    const draftId = key.slice(DRAFT_PREFIX.length);
    const draft = state.drafts.find((entry) => entry.id === draftId);
    return draft !== undefined && isBlank(draft.snapshot.url) ? MISSING_URL : 0;
  }
  const buffer = state.requestBuffers.find((entry) => entry.requestId === key);
  if (!buffer) return 0;
  return (buffer.pendingEdits !== false ? UNSAVED : 0) | (isBlank(buffer.snapshot.url) ? MISSING_URL : 0);
}

function flaggedStatusOf(state: EditorStatusState, key: EditorStatusKey): number {
  return (state.dirtyRequests[key] === true ? UNSAVED : 0) | (state.missingUrlByRequest[key] === true ? MISSING_URL : 0);
}

function StatusDot({ title, className }: { title: string; className: string }) {
  return <span role="img" aria-label={title} title={title} className={cn("size-1.5 shrink-0 rounded-full", className)} />;
}

export const unsavedDotClass = "bg-amber-400 shadow-[0_0_6px] shadow-amber-400/60";
export const missingUrlDotClass = "bg-red-500 shadow-[0_0_6px] shadow-red-500/60";

/**
 * An amber dot for unsaved changes and a red one for a missing URL; nothing to see when neither
 * applies. The row names itself and points at `id`, the same states in words, as its description:
 * a screen reader says "GET Eco, Cambios sin guardar" with a name that stays the same.
 */
export function RequestStatusDots({ id, dirtyKey }: { id: string; dirtyKey: EditorStatusKey | null }) {
  // One number per store, so that thousands of rows stay cheap to check on every store change.
  const flagged = useEditorStatusStore((state) => (dirtyKey ? flaggedStatusOf(state, dirtyKey) : 0));
  const local = useRequestDraftsStore((state) => (dirtyKey ? localStatusOf(state, dirtyKey) : 0));
  const status = flagged | local;
  const unsaved = (status & UNSAVED) !== 0;
  const missingUrl = (status & MISSING_URL) !== 0;
  const words = [unsaved && "Cambios sin guardar", missingUrl && "Falta URL"].filter(Boolean).join(", ");
  return (
    <>
      <span id={id} hidden>
        {words}
      </span>
      {(unsaved || missingUrl) && (
        <span className="flex shrink-0 items-center gap-1">
          {unsaved && <StatusDot title="Cambios sin guardar" className={unsavedDotClass} />}
          {missingUrl && <StatusDot title="Falta URL" className={missingUrlDotClass} />}
        </span>
      )}
    </>
  );
}
