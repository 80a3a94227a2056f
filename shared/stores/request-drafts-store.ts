import { create } from "zustand";
import { persist } from "zustand/middleware";
import { readListOf, readObject, type StoredObject } from "@/shared/storage/field-readers";
import { persistedStoreOptions, type FieldReader } from "@/shared/storage/persisted-store";
import { localTextStorage } from "@/shared/storage/text-storage";
import { defaultEditorSnapshot, type EditorSnapshot } from "./editor-snapshot";
import { readEditorSnapshot } from "./stored-snapshot";

export const REQUEST_DRAFTS_STORAGE_KEY = "quarnhub-request-drafts-v1";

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

export interface RequestDraftsState {
  /** Most recently created first. */
  drafts: RequestDraft[];
  /** Most recently written first. */
  requestBuffers: RequestBuffer[];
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

function hasTexts(value: StoredObject, keys: string[]): boolean {
  return keys.every((key) => typeof value[key] === "string");
}

const readUpdatedAt = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

const readDraft: FieldReader<RequestDraft> = (value) => {
  const stored = readObject(value);
  if (!stored || !hasTexts(stored, ["id", "workspaceId", "collectionId"])) return undefined;
  const snapshot = readEditorSnapshot(stored.snapshot);
  if (!snapshot) return undefined;
  return {
    id: stored.id as string,
    workspaceId: stored.workspaceId as string,
    collectionId: stored.collectionId as string,
    updatedAt: readUpdatedAt(stored.updatedAt),
    snapshot,
  };
};

const readBuffer: FieldReader<RequestBuffer> = (value) => {
  const stored = readObject(value);
  if (!stored || !hasTexts(stored, ["key", "workspaceId", "collectionId", "requestId"])) return undefined;
  const snapshot = readEditorSnapshot(stored.snapshot);
  if (!snapshot) return undefined;
  return {
    key: stored.key as string,
    workspaceId: stored.workspaceId as string,
    collectionId: stored.collectionId as string,
    requestId: stored.requestId as string,
    updatedAt: readUpdatedAt(stored.updatedAt),
    snapshot,
    pendingEdits: stored.pendingEdits === true,
  };
};

export const useRequestDraftsStore = create<RequestDraftsStore>()(
  persist(
    (set, get) => ({
      drafts: [],
      requestBuffers: [],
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
          drafts: state.drafts.map((draft) =>
            draft.id === draftId ? { ...draft, snapshot, updatedAt: Date.now() } : draft,
          ),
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
    }),
    persistedStoreOptions<RequestDraftsStore, RequestDraftsState>({
      name: REQUEST_DRAFTS_STORAGE_KEY,
      storage: localTextStorage,
      fields: { drafts: readListOf(readDraft), requestBuffers: readListOf(readBuffer) },
    }),
  ),
);
