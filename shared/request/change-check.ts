import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";
import type { RequestBufferInput } from "@/shared/stores/request-drafts-store";
import { sameCanonicalJson } from "./canonical-json";
import { EMPTY_COMPARABLE_REQUEST, normalizeEditorRequest, normalizeStoredRequest } from "./change-compare";
import type { EditorState } from "./editor-state";
import { isBlank } from "./json-values";
import { buildComparableBody } from "./request-body";
import { emptyBody, type StoredRequest } from "./request-types";

export interface ChangeCheckInputs {
  state: EditorState;
  snapshot: EditorSnapshot;
  storedRequest: StoredRequest | null;
  emptyDraftInitial: boolean;
  draftSessionId: string | null;
  navSelectedCollectionId: string | null;
  workspaceId: string | null;
}

export interface ChangeCheckResult {
  /** The `EditorStatusKey` whose flags to set. */
  key: string;
  dirty: boolean;
  missingUrl: boolean;
  /** The edit buffer to write for an open stored request. */
  buffer?: RequestBufferInput;
}

/** Whether the editor holds edits that the stored request does not have. */
export function editorDiffersFromStored(state: EditorState, storedRequest: StoredRequest, body = buildComparableBody(state) ?? emptyBody()): boolean {
  const title = state.titleText.trim();
  const name = title === "" ? (storedRequest.name ?? "").trim() : title;
  return !sameCanonicalJson(normalizeEditorRequest(state, name, body), normalizeStoredRequest(storedRequest));
}

/** The flags of the open request or draft; nothing for an editor that holds neither. */
export function checkEditorChanges(inputs: ChangeCheckInputs): ChangeCheckResult | null {
  const { state, storedRequest } = inputs;
  // A body that does not validate compares as the empty body.
  const body = buildComparableBody(state) ?? emptyBody();
  const missingUrl = isBlank(state.url);

  if (!storedRequest) {
    if (!inputs.emptyDraftInitial || !inputs.draftSessionId) return null;
    const dirty = !sameCanonicalJson(normalizeEditorRequest(state, state.draftTitle, body), EMPTY_COMPARABLE_REQUEST);
    return { key: `draft:${inputs.draftSessionId}`, dirty, missingUrl };
  }

  const dirty = editorDiffersFromStored(state, storedRequest, body);
  const result: ChangeCheckResult = { key: storedRequest.id, dirty, missingUrl };
  const collectionId = inputs.navSelectedCollectionId ?? storedRequest.collectionId;
  if (inputs.workspaceId && collectionId) {
    result.buffer = {
      workspaceId: inputs.workspaceId,
      collectionId,
      requestId: storedRequest.id,
      snapshot: inputs.snapshot,
      pendingEdits: dirty,
    };
  }
  return result;
}
