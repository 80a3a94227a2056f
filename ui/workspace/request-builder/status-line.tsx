import { editorStatusKey, useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

export interface StatusLineProps {
  url: string;
  /** The open stored request's id; none for a draft or a blank editor. */
  requestId: string | null;
  holdsDraft: boolean;
  /** The open draft's id, when `holdsDraft`. */
  draftId?: string | null;
}

export const NOT_KEPT_NOTICE = "⚠️ No cabe en el almacenamiento local de este equipo: guárdalo para no perder los cambios.";

/** Why the request cannot be sent yet, or that it has local changes, and whether this computer keeps them. */
export function StatusLine({ url, requestId, holdsDraft, draftId = null }: StatusLineProps) {
  const dirty = useEditorStatusStore((state) => (requestId ? state.dirtyRequests[requestId] === true : false));
  const key = editorStatusKey({ requestId, isDraft: holdsDraft, draftSessionId: draftId });
  const notKept = useRequestDraftsStore((state) => (key ? state.notKept[key] === true : false));
  let notice = null;
  if (url.trim() === "") {
    notice = (
      <div className="rounded-md border border-red-500/40 bg-red-500/10 px-3 py-1.5 text-xs text-red-300">
        ⚠️ Falta URL (Campo obligatorio)
      </div>
    );
  } else if (dirty || holdsDraft) {
    notice = (
      <div className="rounded-md border border-amber-400/40 bg-amber-400/10 px-3 py-1.5 text-xs text-amber-300">
        📝 Cambios locales pendientes
      </div>
    );
  }
  return (
    <div role="status" className="flex flex-col gap-1.5">
      {notice}
      {notKept && (
        <div className="rounded-md border border-orange-400/40 bg-orange-400/10 px-3 py-1.5 text-xs text-orange-300">{NOT_KEPT_NOTICE}</div>
      )}
    </div>
  );
}
