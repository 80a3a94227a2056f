import { useCallback, useEffect, useMemo, useState } from "react";
import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { checkEditorChanges, editorDiffersFromStored } from "./change-check";
import { freshEditorState, type EditorState } from "./editor-state";
import { loadEditorState, type EditorLoadInputs } from "./load-editor-state";
import type { StoredRequest } from "./request-types";
import { editorSnapshot } from "./to-snapshot";
import { useDraftWriter } from "./use-draft-writer";

export interface RequestEditorInputs extends EditorLoadInputs {
  workspaceId: string | null;
  navSelectedCollectionId: string | null;
}

export type EditorStateUpdate = EditorState | ((previous: EditorState) => EditorState);

export interface RequestEditor {
  state: EditorState;
  /** `editorSnapshot` of the state: what drafts and edit buffers keep. */
  snapshot: EditorSnapshot;
  setState(update: EditorStateUpdate): void;
  /** Replaces the named fields. */
  update(fields: Partial<EditorState>): void;
  /**
   * Grows by one at every load. The response area clears when it changes, and an answer to a
   * send started under an older value belongs to a request the editor no longer shows.
   */
  loadGeneration: number;
}

interface LoadedEditor {
  source: EditorLoadInputs;
  state: EditorState;
  generation: number;
}

const loadSources = () => useRequestDraftsStore.getState();

const sameSource = (a: EditorLoadInputs, b: EditorLoadInputs) =>
  a.loadedRequest === b.loadedRequest && a.emptyDraftInitial === b.emptyDraftInitial && a.draftSessionId === b.draftSessionId;

/**
 * A new copy of the open request (after a save, or any fetch) arrives while the editor holds
 * edits that the previous copy lacks. The change check may not have put them in the edit
 * buffer yet (it runs a turn later), so the editor keeps them itself; otherwise the keystrokes
 * made while a save's answer was on its way would be replaced by what was saved.
 */
function keepsTypedEdits(previous: LoadedEditor, next: EditorLoadInputs): boolean {
  const before = previous.source.loadedRequest;
  const after = next.loadedRequest;
  return before !== null && after !== null && before.id === after.id && editorDiffersFromStored(previous.state, before);
}

/**
 * The request builder's editor state with its upkeep: the load when the open request or draft
 * changes (every new request object counts), the editor context, the draft write and the
 * change check with its flags and edit buffer.
 */
export function useRequestEditor(inputs: RequestEditorInputs): RequestEditor {
  const { loadedRequest, emptyDraftInitial, draftSessionId, workspaceId, navSelectedCollectionId } = inputs;
  const source: EditorLoadInputs = { loadedRequest, emptyDraftInitial, draftSessionId };

  const [editor, setEditor] = useState<LoadedEditor>(() => ({
    source,
    state: loadEditorState(source, freshEditorState(), loadSources()),
    generation: 0,
  }));
  // Loading during render means the editor never shows the new inputs with the old state.
  let current = editor;
  if (!sameSource(editor.source, source)) {
    const state = keepsTypedEdits(editor, source) ? editor.state : loadEditorState(source, editor.state, loadSources());
    current = { source, state, generation: editor.generation + 1 };
    setEditor(current);
  }
  const { state } = current;

  const setState = useCallback((update: EditorStateUpdate) => {
    setEditor((previous) => ({
      ...previous,
      state: typeof update === "function" ? update(previous.state) : update,
    }));
  }, []);
  const update = useCallback(
    (fields: Partial<EditorState>) => setState((previous) => ({ ...previous, ...fields })),
    [setState],
  );

  const hasStoredRequest = loadedRequest !== null;
  const snapshot = useMemo(() => editorSnapshot(state, hasStoredRequest), [state, hasStoredRequest]);

  useEditorContext(loadedRequest, emptyDraftInitial, draftSessionId);
  useDraftWriter(snapshot, emptyDraftInitial && draftSessionId ? draftSessionId : null);

  useEffect(() => {
    // One check per turn of the event loop: a later change cancels the pending one.
    const timer = setTimeout(() => {
      const result = checkEditorChanges({
        state,
        snapshot,
        storedRequest: loadedRequest,
        emptyDraftInitial,
        draftSessionId,
        navSelectedCollectionId,
        workspaceId,
      });
      if (!result) return;
      const status = useEditorStatusStore.getState();
      status.setDirtyForKey(result.key, result.dirty);
      status.setMissingUrlForKey(result.key, result.missingUrl);
      if (result.buffer) useRequestDraftsStore.getState().upsertRequestBuffer(result.buffer);
    }, 0);
    return () => clearTimeout(timer);
  }, [state, snapshot, loadedRequest, emptyDraftInitial, draftSessionId, navSelectedCollectionId, workspaceId]);

  return { state, snapshot, setState, update, loadGeneration: current.generation };
}

function useEditorContext(
  loadedRequest: StoredRequest | null,
  emptyDraftInitial: boolean,
  draftSessionId: string | null,
): void {
  useEffect(() => {
    useEditorStatusStore.getState().setEditorContext({
      requestId: loadedRequest?.id ?? null,
      isDraft: emptyDraftInitial && !loadedRequest,
      draftSessionId,
    });
  }, [loadedRequest, emptyDraftInitial, draftSessionId]);
}
