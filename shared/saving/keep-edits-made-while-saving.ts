import { sameCanonicalJson } from "@/shared/request/canonical-json";
import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";

export interface DraftSave {
  /** The draft as it was sent. */
  sent: EditorSnapshot;
  /** The draft when the answer came. */
  now: EditorSnapshot;
  /** The request the back end made of it, and the name it was stored under. */
  stored: { workspaceId: string; collectionId: string; requestId: string; name: string };
}

/**
 * A draft saved as a new request goes away with the answer, and the editor then opens the
 * stored request: what was typed while the save was on its way would go with the draft. It is
 * kept as the new request's unsaved edits instead.
 */
export function keepEditsMadeWhileSaving({ sent, now, stored }: DraftSave): void {
  if (sameCanonicalJson(now, sent)) return;
  const { workspaceId, collectionId, requestId, name } = stored;
  useRequestDraftsStore.getState().upsertRequestBuffer({
    workspaceId,
    collectionId,
    requestId,
    snapshot: { ...now, draftTitle: name },
    pendingEdits: true,
  });
}
