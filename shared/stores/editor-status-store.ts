import { create } from "zustand";

/** What the editor is showing. */
export interface EditorContext {
  requestId: string | null;
  isDraft: boolean;
  /** The draft's id. */
  draftSessionId: string | null;
}

/** The request id, or "draft:" and the draft id. */
export type EditorStatusKey = string;

/** The key of the editor's flags: the request id first, else the draft's; none for an unnamed draft. */
export function editorStatusKey(context: EditorContext): EditorStatusKey | null {
  if (context.requestId) return context.requestId;
  if (context.isDraft && context.draftSessionId) return `draft:${context.draftSessionId}`;
  return null;
}

export interface EditorStatusState {
  dirtyRequests: Record<EditorStatusKey, boolean>;
  missingUrlByRequest: Record<EditorStatusKey, boolean>;
  sidebarIndicatorNonce: number;
}

export interface EditorStatusActions {
  setDirtyForKey(key: EditorStatusKey | null | undefined, dirty: boolean): void;
  setMissingUrlForKey(key: EditorStatusKey | null | undefined, missing: boolean): void;
  bumpSidebarIndicatorNonce(): void;
  setEditorContext(context: EditorContext): void;
  reset(): void;
}

export type EditorStatusStore = EditorStatusState & EditorStatusActions;

/** Kept in memory only: every start begins with no flags. */
export const useEditorStatusStore = create<EditorStatusStore>()((set) => ({
  dirtyRequests: {},
  missingUrlByRequest: {},
  sidebarIndicatorNonce: 0,
  setDirtyForKey: (key, dirty) => {
    if (!key) return;
    set((state) => ({ dirtyRequests: { ...state.dirtyRequests, [key]: dirty } }));
  },
  setMissingUrlForKey: (key, missing) => {
    if (!key) return;
    set((state) => ({ missingUrlByRequest: { ...state.missingUrlByRequest, [key]: missing } }));
  },
  bumpSidebarIndicatorNonce: () => set((state) => ({ sidebarIndicatorNonce: state.sidebarIndicatorNonce + 1 })),
  setEditorContext: (context) => {
    const key = editorStatusKey(context);
    if (!key) return;
    set((state) => ({
      dirtyRequests: { ...state.dirtyRequests, [key]: false },
      missingUrlByRequest: { ...state.missingUrlByRequest, [key]: false },
    }));
  },
  reset: () => set({ dirtyRequests: {}, missingUrlByRequest: {}, sidebarIndicatorNonce: 0 }),
}));
