import { readCollectionDetail } from "@/shared/collections/read-collections";
import { readRequestList } from "@/app/workspace/sidebar/read-request-list";
import { collectionCopyPayload } from "./copy-payloads";
import { postRequestCopy, type ActionOutcome, type ActionScope } from "./request-copies";
import { collectionPath, collectionsPath, createdCollectionId, failureOf, requestsPath, sidebarCall } from "./sidebar-call";

/** A collection copy that exists, and how much of the source's request list made it there. */
export interface DuplicatedCollection {
  newCollectionId: string;
  /** False when the source's request list could not be read: the copy has no requests. */
  requestListRead: boolean;
  /** Requests of the source whose copy failed. */
  requestsNotCopied: number;
}

/**
 * Copies the collection, its variables and environments, then its requests one after the other
 * in the list's order, so the copy lists them as the source does.
 */
export async function duplicateCollection(
  token: string,
  workspaceId: string,
  collectionId: string,
): Promise<ActionOutcome<DuplicatedCollection>> {
  const scope: ActionScope = { token, workspaceId };
  const read = await sidebarCall(collectionPath(collectionId), scope);
  const source = read.ok ? readCollectionDetail(read.body) : null;
  if (!source) return { ok: false, error: failureOf(read, "No se pudo leer la colección") };

  const created = await sidebarCall(collectionsPath, { ...scope, method: "POST", json: collectionCopyPayload(source) });
  const newCollectionId = created.ok ? createdCollectionId(created.body) : null;
  if (!newCollectionId) return { ok: false, error: failureOf(created, "No se pudo crear la copia") };

  const listed = await sidebarCall(requestsPath(collectionId), scope);
  const requests = listed.ok ? readRequestList(listed.body) : null;
  if (!requests) return { ok: true, newCollectionId, requestListRead: false, requestsNotCopied: 0 };

  let requestsNotCopied = 0;
  for (const request of requests) {
    const copied = await postRequestCopy(scope, newCollectionId, request, request.name);
    if (!copied.ok) requestsNotCopied += 1;
  }
  return { ok: true, newCollectionId, requestListRead: true, requestsNotCopied };
}

/** The success notice: plain only when every request of the source was copied. */
export function duplicatedCollectionNotice({ requestListRead, requestsNotCopied }: DuplicatedCollection): string {
  if (!requestListRead) return "Colección duplicada, pero no se pudo leer la lista de requests: la copia quedó sin requests";
  if (requestsNotCopied === 0) return "Colección duplicada";
  const what = requestsNotCopied === 1 ? "1 request no se pudo copiar" : `${requestsNotCopied} requests no se pudieron copiar`;
  return `Colección duplicada, pero ${what}`;
}
