import { useEditorStatusStore } from "@/shared/stores/editor-status-store";

export interface StatusLineProps {
  url: string;
  /** The open stored request's id; none for a draft or a blank editor. */
  requestId: string | null;
  holdsDraft: boolean;
}

/** Why the request cannot be sent yet, or that it has local changes. */
export function StatusLine({ url, requestId, holdsDraft }: StatusLineProps) {
  const dirty = useEditorStatusStore((state) => (requestId ? state.dirtyRequests[requestId] === true : false));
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
  return <div role="status">{notice}</div>;
}
