import { forgetCollectionWork } from "@/shared/collections/forget-collection-work";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

/**
 * Drops the drafts, edit buffers and their flags of every collection of a workspace that no
 * longer exists: those the sidebar listed and those only the local work still names.
 */
export function forgetWorkspaceWork(workspaceId: string, listedCollectionIds: string[]): void {
  const { drafts, requestBuffers } = useRequestDraftsStore.getState();
  const collectionIds = new Set(listedCollectionIds);
  for (const entry of [...drafts, ...requestBuffers]) {
    if (entry.workspaceId === workspaceId) collectionIds.add(entry.collectionId);
  }
  for (const collectionId of collectionIds) forgetCollectionWork(collectionId);
}
