import { clearEditorFlags } from "@/shared/saving/clear-editor-flags";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

/**
 * Drops the local work of a collection that no longer exists: its drafts, its edit
 * buffers and their editor flags, so nothing tries to save into it later.
 */
export function forgetCollectionWork(collectionId: string): void {
  const drafts = useRequestDraftsStore.getState();
  for (const draft of drafts.drafts.filter((entry) => entry.collectionId === collectionId)) {
    drafts.removeDraft(draft.id);
    clearEditorFlags(`draft:${draft.id}`);
  }
  for (const buffer of drafts.requestBuffers.filter((entry) => entry.collectionId === collectionId)) {
    drafts.removeRequestBuffer(buffer.requestId);
    clearEditorFlags(buffer.requestId);
  }
}
