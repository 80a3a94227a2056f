import { toast } from "sonner";
import { flushDraftWrites } from "@/shared/request/draft-write-queue";
import { isBlank } from "@/shared/request/json-values";
import type { StoredRequest } from "@/shared/request/request-types";
import { snapshotToPayload } from "@/shared/request/snapshot-payload";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore, type RequestBuffer, type RequestDraft } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { SaveAllOptions } from "@/ui/save-all-registry";
import { reactToMissingData } from "@/shared/collections/sync-reaction";
import { answeredRequest, answeredStoredRequest, createRequest, updateRequest, type RequestCallAnswer } from "./request-calls";
import { clearEditorFlags } from "./clear-editor-flags";
import { keepEditsMadeWhileSaving } from "./keep-edits-made-while-saving";
import { beginSaveAllRun, endSaveAllRun } from "./save-notices";

export interface SaveAllResult {
  /** How many requests reached the back end; above 0 the open request is fetched again. */
  saved: number;
}

/** Shows the request that the open draft became, at the moment the editor moves to it. */
export type OpenSavedRequest = (request: StoredRequest) => void;

export const ALL_SAVED = "✅ Todos los cambios se guardaron correctamente.";
export const SAVE_ALL_FAILED = "Error al guardar. Inténtalo de nuevo.";

// Items whose call is under way in some run: a second run started meanwhile leaves them to
// the first, so a draft is never created twice.
const inFlight = new Set<string>();

interface ItemOutcome {
  saved: boolean;
  notFound: boolean;
}

/** Each call settles on its own: a failure (status, missing id or network) costs only its item. */
async function settle(
  key: string,
  call: () => Promise<RequestCallAnswer>,
  applySaved: (requestId: string, answerBody: unknown) => void,
): Promise<ItemOutcome> {
  inFlight.add(key);
  try {
    const answer = await call();
    const requestId = answer.ok ? answeredRequest(answer.body).id : undefined;
    if (requestId) applySaved(requestId, answer.body);
    return { saved: requestId !== undefined, notFound: answer.status === 404 };
  } catch {
    return { saved: false, notFound: false };
  } finally {
    inFlight.delete(key);
  }
}

function saveBuffer(token: string, buffer: RequestBuffer): Promise<ItemOutcome> {
  const scope = { token, workspaceId: buffer.workspaceId };
  return settle(
    buffer.key,
    () => updateRequest(scope, buffer.collectionId, buffer.requestId, snapshotToPayload(buffer.snapshot)),
    () => {
      useRequestDraftsStore.getState().removeRequestBuffer(buffer.requestId);
      clearEditorFlags(buffer.requestId);
    },
  );
}

function saveDraft(token: string, draft: RequestDraft, openSaved?: OpenSavedRequest): Promise<ItemOutcome> {
  const scope = { token, workspaceId: draft.workspaceId };
  const payload = snapshotToPayload(draft.snapshot);
  return settle(
    `draft:${draft.id}`,
    () => createRequest(scope, draft.collectionId, payload),
    (requestId, answerBody) => {
      clearEditorFlags(`draft:${draft.id}`);
      clearEditorFlags(requestId);
      flushDraftWrites();
      const typed = useRequestDraftsStore.getState().getDraft(draft.id)?.snapshot;
      const stored = answeredStoredRequest(answerBody);
      if (typed) {
        const name = stored?.name ?? payload.name;
        keepEditsMadeWhileSaving({ sent: draft.snapshot, now: typed, stored: { workspaceId: draft.workspaceId, collectionId: draft.collectionId, requestId, name } });
      }
      // The editor on this draft moves to the stored request, as after a single save: left on
      // the draft, its next save would create the same request a second time.
      const nav = useWorkspaceNavStore.getState();
      if (nav.requestDraftMode && nav.activeDraftId === draft.id) {
        nav.selectSidebarRequest(draft.workspaceId, draft.collectionId, requestId);
        if (stored?.id === requestId) openSaved?.(stored);
      }
      useRequestDraftsStore.getState().removeDraft(draft.id);
    },
  );
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });
}

/** What still waits after the run: drafts, buffers without URL, and buffers still marked as edited. */
function remainingCount(): number {
  const { drafts, requestBuffers } = useRequestDraftsStore.getState();
  return drafts.length + requestBuffers.filter((buffer) => isBlank(buffer.snapshot.url) || buffer.pendingEdits).length;
}

function refreshSidebars(saved: { workspaceId: string; collectionId: string }[]): void {
  const byWorkspace = new Map<string, Set<string>>();
  for (const { workspaceId, collectionId } of saved) {
    const collections = byWorkspace.get(workspaceId) ?? new Set<string>();
    collections.add(collectionId);
    byWorkspace.set(workspaceId, collections);
  }
  const nav = useWorkspaceNavStore.getState();
  for (const [workspaceId, collections] of byWorkspace) nav.refreshSidebarRequestsBulk(workspaceId, [...collections]);
}

async function runSaveAll(token: string, openSaved?: OpenSavedRequest): Promise<number> {
  // The open draft's last keystrokes may still wait for their write: save what the user sees.
  flushDraftWrites();
  const store = useRequestDraftsStore.getState();
  // A buffer without pending edits matches the stored request: writing it back could only
  // undo a teammate's later change, so it is dropped instead.
  for (const buffer of store.requestBuffers) if (!buffer.pendingEdits) store.removeRequestBuffer(buffer.requestId);

  const { drafts, requestBuffers } = useRequestDraftsStore.getState();
  const buffers = requestBuffers.filter((buffer) => !inFlight.has(buffer.key));
  const newDrafts = drafts.filter((draft) => !inFlight.has(`draft:${draft.id}`));
  if (buffers.length === 0 && newDrafts.length === 0) {
    toast.success(ALL_SAVED);
    return 0;
  }

  const buffersToSave = buffers.filter((buffer) => !isBlank(buffer.snapshot.url));
  const draftsToSave = newDrafts.filter((draft) => !isBlank(draft.snapshot.url));
  const needAttention = buffers.length - buffersToSave.length + (newDrafts.length - draftsToSave.length);
  const toSave = buffersToSave.length + draftsToSave.length;
  if (toSave === 0) {
    toast.warning(`⚠️ Se guardaron 0 requests, pero ${needAttention} requieren atención (faltan campos).`);
    return 0;
  }

  const bufferOutcomes = await Promise.all(buffersToSave.map((buffer) => saveBuffer(token, buffer)));
  const draftOutcomes = await Promise.all(draftsToSave.map((draft) => saveDraft(token, draft, openSaved)));
  const outcomes = [...bufferOutcomes, ...draftOutcomes];
  if (outcomes.some((outcome) => outcome.notFound)) reactToMissingData();

  const items = [...buffersToSave, ...draftsToSave];
  refreshSidebars(items.filter((_, index) => outcomes[index]?.saved));
  await nextFrame();
  await nextFrame();

  const saved = outcomes.filter((outcome) => outcome.saved).length;
  const remaining = remainingCount();
  const anyDirty = Object.values(useEditorStatusStore.getState().dirtyRequests).some(Boolean);
  if (saved === toSave && needAttention === 0 && (remaining === 0 || !anyDirty)) toast.success(ALL_SAVED);
  else if (saved === toSave)
    toast.warning(
      `⚠️ Se guardaron ${saved} request(s); quedan ${Math.max(needAttention, remaining)} pendientes (sin URL o sin persistir).`,
    );
  else
    toast.warning(
      `⚠️ Guardado parcial: ${saved} de ${toSave} se guardaron en el servidor. Revisa la red o vuelve a intentar.`,
    );
  return saved;
}

/**
 * Saves every draft and every edited buffer of every workspace, each with its own workspace,
 * and reports one summary. Never rejects.
 */
export async function saveAll(options?: SaveAllOptions, openSaved?: OpenSavedRequest): Promise<SaveAllResult> {
  const token = useAuthSessionStore.getState().token;
  if (!token) return { saved: 0 };
  beginSaveAllRun();
  const progress = options?.showProgressToast ? toast.loading("Guardando todos los cambios…") : undefined;
  try {
    return { saved: await runSaveAll(token, openSaved) };
  } catch {
    toast.error(SAVE_ALL_FAILED);
    return { saved: 0 };
  } finally {
    useEditorStatusStore.getState().bumpSidebarIndicatorNonce();
    if (progress !== undefined) toast.dismiss(progress);
    endSaveAllRun();
  }
}
