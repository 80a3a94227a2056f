import { toast } from "sonner";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { collectionFocusKey, focusWhenShown, neighbourKey, requestFocusKey } from "@/ui/focus-when-shown";
import { carryEditBuffer } from "./carry-edit-buffer";
import { duplicateCollection, duplicatedCollectionNotice } from "./duplicate-collection";
import { duplicateRequest } from "./duplicate-request";
import { moveRequest } from "./move-request";
import { failureOf, requestPath, sessionToken, sidebarCall } from "./sidebar-call";
import type { SidebarActionsHost } from "./use-sidebar-actions";

export const DELETE_REQUEST_QUESTION = "¿Eliminar este request? Esta acción no se puede deshacer.";

/** The editor lets go of a request or draft that is gone: nothing selected, no flags left. */
function closeInEditor(): void {
  useWorkspaceNavStore.getState().setSelectedRequest(null);
  useEditorStatusStore.getState().reset();
}

export function startNewRequestDraft(workspaceId: string, collectionId: string): void {
  if (!sessionToken()) return;
  useWorkspaceNavStore.getState().startNewRequestDraft(workspaceId, collectionId);
}

export async function deleteRequest(
  host: SidebarActionsHost,
  workspaceId: string,
  collectionId: string,
  requestId: string,
): Promise<void> {
  const token = sessionToken();
  if (!token || !window.confirm(DELETE_REQUEST_QUESTION)) return;
  // Read before the row goes: the next row (else the one before, else the collection) takes the focus.
  const nextFocus = neighbourKey(requestFocusKey(collectionId, requestId)) ?? collectionFocusKey(collectionId);
  const answer = await sidebarCall(requestPath(collectionId, requestId), { token, workspaceId, method: "DELETE" });
  if (!answer.ok) {
    host.setErrorLine(failureOf(answer, "No se pudo eliminar el request"));
    return;
  }
  focusWhenShown(nextFocus);
  useRequestDraftsStore.getState().removeRequestBuffer(requestId);
  const nav = useWorkspaceNavStore.getState();
  nav.refreshSidebarRequests(workspaceId, collectionId);
  if (nav.selectedRequestId === requestId) closeInEditor();
}

/** Closing a draft asks nothing: it only ever lived on this device. */
export function dismissDraft(draftId: string): void {
  const wasActive = useWorkspaceNavStore.getState().activeDraftId === draftId;
  useRequestDraftsStore.getState().removeDraft(draftId);
  if (wasActive) closeInEditor();
}

export async function duplicateCollectionFromMenu(
  host: SidebarActionsHost,
  workspaceId: string,
  collectionId: string,
): Promise<void> {
  const token = sessionToken();
  if (!token) return;
  const outcome = await duplicateCollection(token, workspaceId, collectionId);
  if (!outcome.ok) {
    toast.error(outcome.error);
    return;
  }
  const notice = duplicatedCollectionNotice(outcome);
  const complete = outcome.requestListRead && outcome.requestsNotCopied === 0;
  if (complete) toast.success(notice);
  else toast.warning(notice);
  useWorkspaceNavStore.getState().bumpCollectionsReload();
  await host.loadWorkspaceCollections(workspaceId);
}

export function openCollectionSettings(workspaceId: string, collectionId: string): void {
  useWorkspaceNavStore.getState().selectSidebarCollection(workspaceId, collectionId);
  useCollectionSettingsSignals.getState().bumpOpenCollectionSettings();
}

export function requestCollectionDeletion(workspaceId: string, collectionId: string): void {
  useWorkspaceNavStore.getState().selectSidebarCollection(workspaceId, collectionId);
  useCollectionSettingsSignals.getState().bumpRequestDeleteCollection();
}

export async function duplicateRequestFromMenu(workspaceId: string, collectionId: string, requestId: string): Promise<void> {
  const token = sessionToken();
  if (!token) return;
  const outcome = await duplicateRequest(token, workspaceId, collectionId, requestId);
  if (!outcome.ok) {
    toast.error(outcome.error);
    return;
  }
  toast.success("Request duplicado");
  useWorkspaceNavStore.getState().refreshSidebarRequests(workspaceId, collectionId);
}

export async function moveRequestFromMenu(
  workspaceId: string,
  fromCollectionId: string,
  toCollectionId: string,
  requestId: string,
): Promise<void> {
  const token = sessionToken();
  if (!token) return;
  const outcome = await moveRequest(token, workspaceId, fromCollectionId, toCollectionId, requestId);
  if (!outcome.ok) {
    toast.error(outcome.error);
    return;
  }
  toast.success("Request movido");
  // The moved row, drawn anew in its new collection, takes the focus.
  if (outcome.newRequestId) focusWhenShown(requestFocusKey(toCollectionId, outcome.newRequestId));
  const nav = useWorkspaceNavStore.getState();
  nav.refreshSidebarRequests(workspaceId, fromCollectionId);
  nav.refreshSidebarRequests(workspaceId, toCollectionId);
  nav.bumpCollectionsReload();
  if (nav.selectedRequestId === requestId) closeInEditor();
  carryEditBuffer({ workspaceId, requestId, toCollectionId, newRequestId: outcome.newRequestId });
}
