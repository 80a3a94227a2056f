import { apiErrorText } from "@/shared/api/read-json-body";
import type { SavedRequestEvent } from "@/shared/request/request-types";
import { reactToMissingData } from "@/shared/collections/sync-reaction";
import { answeredRequest, updateRequest } from "./request-calls";
import type { BuilderSaveContext } from "./save-context";
import { failureText, singleSaveNotice } from "./save-notices";

const RENAME_FAILED = "No se pudo actualizar el nombre";

export type RenameOutcome =
  /** Nothing to send: a blank name, the same name, or no session or workspace. */
  | { kind: "unchanged" }
  /** A draft takes the name locally. */
  | { kind: "draft-title"; name: string }
  /** The back end took the name; `event` when its answer names the request. */
  | { kind: "renamed"; event: SavedRequestEvent | null }
  | { kind: "failed" };

/** Commits the title field. Never rejects; a failure was shown. */
export async function renameEditorRequest(context: BuilderSaveContext): Promise<RenameOutcome> {
  const name = context.state.titleText.trim();
  if (name === "") return { kind: "unchanged" };
  const request = context.loadedRequest;
  if (!request) return { kind: "draft-title", name };
  const { token, workspaceId } = context;
  if (!token || !workspaceId || name === request.name) return { kind: "unchanged" };

  try {
    const answer = await updateRequest({ token, workspaceId }, request.collectionId, request.id, { name });
    if (!answer.ok) {
      if (answer.status === 404) reactToMissingData();
      singleSaveNotice.error(apiErrorText(answer.body, RENAME_FAILED));
      return { kind: "failed" };
    }
    singleSaveNotice.success("Nombre actualizado");
    const { id, collectionId } = answeredRequest(answer.body);
    const event = id && collectionId ? { collectionId, requestId: id, workspaceId, mode: "updated" as const } : null;
    return { kind: "renamed", event };
  } catch (failure) {
    singleSaveNotice.error(failureText(failure, RENAME_FAILED));
    return { kind: "failed" };
  }
}
