import { useEffect, useState } from "react";
import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { DraftWriteQueue } from "./draft-write-queue";

const writeDraft = (draftId: string, snapshot: EditorSnapshot) =>
  useRequestDraftsStore.getState().updateDraftSnapshot(draftId, snapshot);

/**
 * Keeps the open draft in the store 200 ms after the editor's last change. A write still
 * waiting when the editor leaves the draft, goes away, or the page is hidden or unloaded is
 * made at once, so the last edits are never lost.
 */
export function useDraftWriter(snapshot: EditorSnapshot, draftId: string | null): void {
  const [queue] = useState(() => new DraftWriteQueue(writeDraft));

  useEffect(() => {
    if (draftId) queue.schedule(draftId, snapshot);
    else queue.flush();
  }, [queue, snapshot, draftId]);

  useEffect(() => {
    const onVisibilityChange = () => {
      if (document.visibilityState === "hidden") queue.flush();
    };
    window.addEventListener("pagehide", queue.flush);
    window.addEventListener("beforeunload", queue.flush);
    document.addEventListener("visibilitychange", onVisibilityChange);
    return () => {
      window.removeEventListener("pagehide", queue.flush);
      window.removeEventListener("beforeunload", queue.flush);
      document.removeEventListener("visibilitychange", onVisibilityChange);
      queue.flush();
    };
  }, [queue]);
}
