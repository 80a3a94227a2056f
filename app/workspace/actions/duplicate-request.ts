import { COPY_SUFFIX } from "./copy-payloads";
import { postRequestCopy, readRequest, type ActionOutcome } from "./request-copies";
import { failureOf } from "./sidebar-call";

/** Creates "name (copia)" beside the request in its collection. */
export async function duplicateRequest(
  token: string,
  workspaceId: string,
  collectionId: string,
  requestId: string,
): Promise<ActionOutcome> {
  const scope = { token, workspaceId };
  const read = await readRequest(scope, collectionId, requestId);
  if (!read.ok) return read;
  const copied = await postRequestCopy(scope, collectionId, read.request, `${read.request.name}${COPY_SUFFIX}`);
  return copied.ok ? { ok: true } : { ok: false, error: failureOf(copied, "No se pudo duplicar") };
}
