import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

/**
 * Drops the local work of a collection that no longer exists: its drafts, its edit
 * buffers and their editor flags, so nothing tries to save into it later.
 */
export function forgetCollectionWork(collectionId: string): void {
  const drafts = useRequestDraftsStore.getState();
  const status = useEditorStatusStore.getState();
  for (const draft of drafts.drafts.filter((entry) => entry.collectionId === collectionId)) {
    drafts.removeDraft(draft.id);
    status.setDirtyForKey(`draft:${draft.id}`, false);
    status.setMissingUrlForKey(`draft:${draft.id}`, false);
  }
  for (const buffer of drafts.requestBuffers.filter((entry) => entry.collectionId === collectionId)) {
    drafts.removeRequestBuffer(buffer.requestId);
    status.setDirtyForKey(buffer.requestId, false);
    status.setMissingUrlForKey(buffer.requestId, false);
  }
}
