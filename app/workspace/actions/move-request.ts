import { answeredRequest } from "@/shared/saving/request-calls";
import { postRequestCopy, readRequest, type ActionOutcome } from "./request-copies";
import { failureOf, requestPath, sidebarCall } from "./sidebar-call";

export const MOVE_DELETE_FAILED =
  "Se creó una copia en el destino pero no se pudo eliminar el original. Revisa duplicados.";

export interface MovedRequest {
  /** The request's id in the target collection; null when the copy's answer did not name it. */
  newRequestId: string | null;
}

/**
 * Copies the request into the other collection, then deletes the original: the moved request
 * gets a new id there. A failed deletion leaves it in both collections.
 */
export async function moveRequest(
  token: string,
  workspaceId: string,
  fromCollectionId: string,
  toCollectionId: string,
  requestId: string,
): Promise<ActionOutcome<MovedRequest>> {
  if (fromCollectionId === toCollectionId) return { ok: false, error: "Elige otra colección" };
  const scope = { token, workspaceId };
  const read = await readRequest(scope, fromCollectionId, requestId);
  if (!read.ok) return read;
  const copied = await postRequestCopy(scope, toCollectionId, read.request, read.request.name);
  if (!copied.ok) return { ok: false, error: failureOf(copied, "No se pudo mover") };
  const deleted = await sidebarCall(requestPath(fromCollectionId, requestId), { ...scope, method: "DELETE" });
  if (!deleted.ok) return { ok: false, error: MOVE_DELETE_FAILED };
  return { ok: true, newRequestId: answeredRequest(copied.body).id ?? null };
}
