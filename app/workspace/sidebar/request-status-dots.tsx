import { useEditorStatusStore, type EditorStatusKey, type EditorStatusState } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore, type RequestDraftsState } from "@/shared/stores/request-drafts-store";
import { cn } from "@/ui/cn";

const DRAFT_PREFIX = "draft:";

const isBlank = (text: string) => text.trim() === "";

const UNSAVED = 1;
const MISSING_URL = 2;
const NOT_KEPT = 4;

/** Said of a draft or an edit buffer whose latest state this computer's web storage did not keep. */
export const NOT_KEPT_TITLE = "No cabe en el almacenamiento local";

/** What the stored drafts and edit buffers say about a key, beside the editor's own flags, as bits. */
function localStatusOf(state: RequestDraftsState, key: EditorStatusKey): number {
  const notKept = state.notKept[key] === true ? NOT_KEPT : 0;
  if (key.startsWith(DRAFT_PREFIX)) {
    const draftId = key.slice(DRAFT_PREFIX.length);
    const draft = state.drafts.find((entry) => entry.id === draftId);
    return notKept | (draft !== undefined && isBlank(draft.snapshot.url) ? MISSING_URL : 0);
  }
  const buffer = state.requestBuffers.find((entry) => entry.requestId === key);
  if (!buffer) return notKept;
  return notKept | (buffer.pendingEdits !== false ? UNSAVED : 0) | (isBlank(buffer.snapshot.url) ? MISSING_URL : 0);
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
 * An amber dot for unsaved changes, a red one for a missing URL and a warning sign for work that
 * would be lost with the window; nothing to see when none applies. The row names itself and points at `id`, the same states in words, as its description:
 * a screen reader says "GET Eco, Cambios sin guardar" with a name that stays the same.
 */
export function RequestStatusDots({ id, dirtyKey }: { id: string; dirtyKey: EditorStatusKey | null }) {
  // One number per store, so that thousands of rows stay cheap to check on every store change.
  const flagged = useEditorStatusStore((state) => (dirtyKey ? flaggedStatusOf(state, dirtyKey) : 0));
  const local = useRequestDraftsStore((state) => (dirtyKey ? localStatusOf(state, dirtyKey) : 0));
  const status = flagged | local;
  const unsaved = (status & UNSAVED) !== 0;
  const missingUrl = (status & MISSING_URL) !== 0;
  const notKept = (status & NOT_KEPT) !== 0;
  const words = [unsaved && "Cambios sin guardar", missingUrl && "Falta URL", notKept && NOT_KEPT_TITLE].filter(Boolean).join(", ");
  return (
    <>
      <span id={id} hidden>
        {words}
      </span>
      {(unsaved || missingUrl || notKept) && (
        <span className="flex shrink-0 items-center gap-1">
          {unsaved && <StatusDot title="Cambios sin guardar" className={unsavedDotClass} />}
          {missingUrl && <StatusDot title="Falta URL" className={missingUrlDotClass} />}
          {notKept && (
            <span role="img" aria-label={NOT_KEPT_TITLE} title={NOT_KEPT_TITLE} className="shrink-0 text-[10px] leading-none text-orange-400">
              ⚠
            </span>
          )}
        </span>
      )}
    </>
  );
}
