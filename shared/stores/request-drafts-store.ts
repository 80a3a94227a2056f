import { create } from "zustand";
import { localTextStorage } from "@/shared/storage/text-storage";
import { defaultEditorSnapshot, type EditorSnapshot } from "./editor-snapshot";
import type { EditorStatusKey } from "./editor-status-store";
import { loadRequestDrafts, RequestDraftsWriter, type LoadedRequestDrafts } from "./request-drafts-storage";

/** A new request that has not been saved into a collection yet. */
export interface RequestDraft {
  id: string;
  workspaceId: string;
  collectionId: string;
  /** Milliseconds since the epoch of the last write. */
  updatedAt: number;
  snapshot: EditorSnapshot;
}

/** Unsaved edits of one stored request. */
export interface RequestBuffer {
  /** "req:" followed by the request id; unique in the list. */
  key: string;
  workspaceId: string;
  collectionId: string;
  requestId: string;
  updatedAt: number;
  snapshot: EditorSnapshot;
  /** True while the editor's state differs from the stored request. */
  pendingEdits: boolean;
}

export interface RequestBufferInput {
  workspaceId: string;
  collectionId: string;
  requestId: string;
  snapshot: EditorSnapshot;
  pendingEdits: boolean;
}

/** The drafts ("draft:" and the id) and edit buffers (the request id) whose latest state storage did not keep. */
export type NotKeptMarks = Record<EditorStatusKey, true>;

export interface RequestDraftsState {
  /** Most recently created first. */
  drafts: RequestDraft[];
  /** Most recently written first. */
  requestBuffers: RequestBuffer[];
  /** Set by the storage below, not by the actions; it lasts until the draft or buffer is kept, saved or gone. */
  notKept: NotKeptMarks;
}

export interface RequestDraftsActions {
  createDraft(draftId: string, workspaceId: string, collectionId: string): void;
  updateDraftSnapshot(draftId: string, snapshot: EditorSnapshot): void;
  removeDraft(draftId: string): void;
  getDraft(draftId: string): RequestDraft | undefined;
  upsertRequestBuffer(input: RequestBufferInput): void;
  getRequestBuffer(requestId: string): RequestBuffer | undefined;
  removeRequestBuffer(requestId: string): void;
  clearAll(): void;
}

export type RequestDraftsStore = RequestDraftsState & RequestDraftsActions;

export function requestBufferKey(requestId: string): string {
  return `req:${requestId}`;
}

const loaded = loadRequestDrafts(localTextStorage);
let writer = new RequestDraftsWriter(localTextStorage, loaded);

export const useRequestDraftsStore = create<RequestDraftsStore>()((set, get) => ({
  drafts: loaded.drafts,
  requestBuffers: loaded.requestBuffers,
  notKept: loaded.notKept,
  createDraft: (draftId, workspaceId, collectionId) =>
    set((state) => ({
      drafts: [
        { id: draftId, workspaceId, collectionId, updatedAt: Date.now(), snapshot: defaultEditorSnapshot() },
        ...state.drafts.filter((draft) => draft.id !== draftId),
      ],
    })),
  updateDraftSnapshot: (draftId, snapshot) => {
    if (!get().drafts.some((draft) => draft.id === draftId)) return;
    set((state) => ({
      drafts: state.drafts.map((draft) => (draft.id === draftId ? { ...draft, snapshot, updatedAt: Date.now() } : draft)),
    }));
  },
  removeDraft: (draftId) => {
    if (!get().drafts.some((draft) => draft.id === draftId)) return;
    set((state) => ({ drafts: state.drafts.filter((draft) => draft.id !== draftId) }));
  },
  getDraft: (draftId) => (draftId ? get().drafts.find((draft) => draft.id === draftId) : undefined),
  upsertRequestBuffer: ({ workspaceId, collectionId, requestId, snapshot, pendingEdits }) => {
    const key = requestBufferKey(requestId);
    const buffer: RequestBuffer = {
      key,
      workspaceId,
      collectionId,
      requestId,
      updatedAt: Date.now(),
      snapshot,
      pendingEdits,
    };
    set((state) => ({ requestBuffers: [buffer, ...state.requestBuffers.filter((entry) => entry.key !== key)] }));
  },
  getRequestBuffer: (requestId) =>
    requestId ? get().requestBuffers.find((buffer) => buffer.requestId === requestId) : undefined,
  removeRequestBuffer: (requestId) => {
    if (!get().requestBuffers.some((buffer) => buffer.requestId === requestId)) return;
    set((state) => ({ requestBuffers: state.requestBuffers.filter((buffer) => buffer.requestId !== requestId) }));
  },
  clearAll: () => set({ drafts: [], requestBuffers: [] }),
}));

function sameMarks(first: NotKeptMarks, second: NotKeptMarks): boolean {
  const keys = Object.keys(first);
  return keys.length === Object.keys(second).length && keys.every((key) => second[key] === true);
}

/** Every change reaches storage at once, entry by entry; the marks follow what storage kept. */
function keepInStorage(state: RequestDraftsState): void {
  const notKept = writer.write(state);
  if (!sameMarks(notKept, useRequestDraftsStore.getState().notKept)) useRequestDraftsStore.setState({ notKept });
}

useRequestDraftsStore.subscribe(keepInStorage);
// Drafts of an earlier release move into entries of their own at once.
if (loaded.fromLegacy) keepInStorage(useRequestDraftsStore.getState());

/** Reads the stored drafts and edit buffers again, as a new start of the page does. */
export function reloadRequestDraftsFromStorage(): void {
  const stored: LoadedRequestDrafts = loadRequestDrafts(localTextStorage);
  writer = new RequestDraftsWriter(localTextStorage, stored);
  useRequestDraftsStore.setState({ drafts: stored.drafts, requestBuffers: stored.requestBuffers, notKept: stored.notKept });
}
