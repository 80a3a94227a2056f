import { apiErrorText } from "@/shared/api/read-json-body";
import { editorAuth } from "@/shared/request/change-compare";
import { buildComparableBody } from "@/shared/request/request-body";
import type { RequestPayload, SavedRequestEvent, SavedRequestMode } from "@/shared/request/request-types";
import { rowsToStored } from "@/shared/request/rows";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { reactToMissingData } from "@/shared/collections/sync-reaction";
import { answeredRequest, answeredStoredRequest, createRequest, updateRequest } from "./request-calls";
import { clearEditorFlags } from "./clear-editor-flags";
import { isSameRequest, type BuilderSaveContext, type SaveMode } from "./save-context";
import { failureText, singleSaveNotice } from "./save-notices";

export interface SaveTarget {
  collectionId: string;
  name: string;
  mode: SaveMode;
}

const successText: Record<SavedRequestMode, string> = {
  updated: "Request actualizado",
  copied: "Copia guardada",
  created: "Request guardado",
};

const SAVE_FAILED = "No se pudo guardar";

// Every text is stored as typed, placeholders included: the user's {{name}} templates must
// outlive the values the variables happen to have at the moment of saving.
function payloadOf(context: BuilderSaveContext, name: string, collectionId: string): RequestPayload | null {
  const { state } = context;
  const body = buildComparableBody(state);
  if (!body) return null;
  return {
    name,
    method: state.method,
    url: state.url,
    headers: rowsToStored(state.headerRows),
    queryParams: rowsToStored(state.paramRows),
    body,
    auth: editorAuth(state),
    environmentId: context.getActiveEnvironmentId(collectionId) ?? null,
  };
}

/**
 * Saves the editor into the target collection: in place for the open request, else as a new
 * request. Resolves with what the builder reports, or null when nothing was saved (the
 * reason was shown). Never rejects.
 */
export async function saveEditorRequest(context: BuilderSaveContext, target: SaveTarget): Promise<SavedRequestEvent | null> {
  const collectionId = target.collectionId.trim();
  const name = target.name.trim();
  const { token, workspaceId } = context;
  if (!token || !workspaceId || !collectionId || !name) {
    singleSaveNotice.error("Nombre y colección son obligatorios");
    return null;
  }
  const payload = payloadOf(context, name, collectionId);
  if (!payload) {
    singleSaveNotice.error("Revisa el Body (JSON / GraphQL variables).");
    return null;
  }

  const inPlace = isSameRequest(context, target.mode, collectionId);
  const scope = { token, workspaceId };
  try {
    const answer = inPlace
      ? await updateRequest(scope, collectionId, context.navSelectedRequestId ?? "", payload)
      : await createRequest(scope, collectionId, payload);
    if (!answer.ok) {
      if (answer.status === 404) reactToMissingData();
      singleSaveNotice.error(apiErrorText(answer.body, SAVE_FAILED));
      return null;
    }
    const requestId = answeredRequest(answer.body).id ?? (inPlace ? context.navSelectedRequestId : null);
    if (!requestId) {
      singleSaveNotice.error("Respuesta inválida del servidor");
      return null;
    }

    const mode: SavedRequestMode = inPlace ? "updated" : target.mode === "copy" ? "copied" : "created";
    singleSaveNotice.success(successText[mode]);
    if (mode === "updated" && context.loadedRequest) {
      useRequestDraftsStore.getState().removeRequestBuffer(context.loadedRequest.id);
      clearEditorFlags(context.loadedRequest.id);
    } else if (mode !== "updated" && context.draftSessionId) {
      useRequestDraftsStore.getState().removeDraft(context.draftSessionId);
      clearEditorFlags(`draft:${context.draftSessionId}`);
    }
    useEditorStatusStore.getState().bumpSidebarIndicatorNonce();
    const event: SavedRequestEvent = { collectionId, requestId, workspaceId, mode };
    const stored = answeredStoredRequest(answer.body);
    if (stored?.id === requestId) event.stored = stored;
    return event;
  } catch (failure) {
    singleSaveNotice.error(failureText(failure, SAVE_FAILED));
    return null;
  }
}
