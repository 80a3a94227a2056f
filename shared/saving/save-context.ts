import type { EditorState } from "@/shared/request/editor-state";
import type { StoredRequest } from "@/shared/request/request-types";

export type SaveMode = "normal" | "copy";

/** What a single save, the keyboard save and a rename read from the builder at that moment. */
export interface BuilderSaveContext {
  state: EditorState;
  loadedRequest: StoredRequest | null;
  token: string | null;
  workspaceId: string | null;
  getActiveEnvironmentId(collectionId: string): string | null;
  navSelectedRequestId: string | null;
  navSelectedCollectionId: string | null;
  emptyDraftInitial: boolean;
  draftSessionId: string | null;
}

/**
 * A save changes the open request in place only when it is the selected request, saved in
 * normal mode into the collection that holds it; every other save creates a request.
 */
export function isSameRequest(context: BuilderSaveContext, mode: SaveMode, targetCollectionId: string): boolean {
  const { loadedRequest, navSelectedRequestId, navSelectedCollectionId } = context;
  return (
    mode === "normal" &&
    loadedRequest !== null &&
    navSelectedRequestId !== null &&
    navSelectedRequestId === loadedRequest.id &&
    targetCollectionId === navSelectedCollectionId &&
    loadedRequest.collectionId === targetCollectionId
  );
}
