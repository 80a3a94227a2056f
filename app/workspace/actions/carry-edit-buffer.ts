import { clearEditorFlags } from "@/shared/saving/clear-editor-flags";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

export interface MovedRequestIds {
  workspaceId: string;
  requestId: string;
  toCollectionId: string;
  /** Null when the copy's answer did not name the new request. */
  newRequestId: string | null;
}

/**
 * After a move the old request id names nothing: unsaved edits go along to the new request in
 * the target collection, a buffer without edits is dropped, and the old id keeps no flags.
 */
export function carryEditBuffer({ workspaceId, requestId, toCollectionId, newRequestId }: MovedRequestIds): void {
  const drafts = useRequestDraftsStore.getState();
  const buffer = drafts.getRequestBuffer(requestId);
  drafts.removeRequestBuffer(requestId);
  if (buffer?.pendingEdits && newRequestId) {
    drafts.upsertRequestBuffer({
      workspaceId,
      collectionId: toCollectionId,
      requestId: newRequestId,
      snapshot: buffer.snapshot,
      pendingEdits: true,
    });
  }
  clearEditorFlags(requestId);
}
