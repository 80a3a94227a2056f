import type { RequestDraft } from "@/shared/stores/request-drafts-store";

/** The drafts of each collection, in the store's order (newest first); collections without drafts have no entry. */
export function groupDraftsByCollection(drafts: readonly RequestDraft[]): Record<string, RequestDraft[]> {
  const groups: Record<string, RequestDraft[]> = {};
  for (const draft of drafts) (groups[draft.collectionId] ??= []).push(draft);
  return groups;
}
