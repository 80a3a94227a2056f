import { useEditorStatusStore, type EditorStatusKey } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore, type RequestDraftsState } from "@/shared/stores/request-drafts-store";
import { cn } from "@/ui/cn";

const DRAFT_PREFIX = "draft:";

interface LocalStatus {
  unsaved: boolean;
  missingUrl: boolean;
}

const isBlank = (text: string) => text.trim() === "";

/** What the stored drafts and edit buffers say about a key, beside the editor's own flags. */
function localStatusOf(state: RequestDraftsState, key: EditorStatusKey): LocalStatus {
  if (key.startsWith(DRAFT_PREFIX)) {
    const draftId = key.slice(DRAFT_PREFIX.length);
    const draft = state.drafts.find((entry) => entry.id === draftId);
    return { unsaved: false, missingUrl: draft !== undefined && isBlank(draft.snapshot.url) };
  }
  const buffer = state.requestBuffers.find((entry) => entry.requestId === key);
  if (!buffer) return { unsaved: false, missingUrl: false };
  return { unsaved: buffer.pendingEdits !== false, missingUrl: isBlank(buffer.snapshot.url) };
}

function StatusDot({ title, className }: { title: string; className: string }) {
  return <span role="img" aria-label={title} title={title} className={cn("size-1.5 shrink-0 rounded-full", className)} />;
}

export const unsavedDotClass = "bg-amber-400 shadow-[0_0_6px] shadow-amber-400/60";
export const missingUrlDotClass = "bg-red-500 shadow-[0_0_6px] shadow-red-500/60";

/** An amber dot for unsaved changes and a red one for a missing URL; nothing when neither applies. */
export function RequestStatusDots({ dirtyKey }: { dirtyKey: EditorStatusKey | null }) {
  const flaggedDirty = useEditorStatusStore((state) => (dirtyKey ? state.dirtyRequests[dirtyKey] === true : false));
  const flaggedMissing = useEditorStatusStore((state) => (dirtyKey ? state.missingUrlByRequest[dirtyKey] === true : false));
  const localUnsaved = useRequestDraftsStore((state) => (dirtyKey ? localStatusOf(state, dirtyKey).unsaved : false));
  const localMissing = useRequestDraftsStore((state) => (dirtyKey ? localStatusOf(state, dirtyKey).missingUrl : false));
  const unsaved = flaggedDirty || localUnsaved;
  const missingUrl = flaggedMissing || localMissing;
  if (!unsaved && !missingUrl) return null;
  return (
    <span className="flex shrink-0 items-center gap-1">
      {unsaved && <StatusDot title="Cambios sin guardar" className={unsavedDotClass} />}
      {missingUrl && <StatusDot title="Falta URL" className={missingUrlDotClass} />}
    </span>
  );
}
