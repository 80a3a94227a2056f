import { useCallback, useEffect, useRef, useState } from "react";
import type { SavedRequestEvent } from "@/shared/request/request-types";
import { UNTITLED_REQUEST_NAME } from "@/shared/request/snapshot-payload";
import { editorSnapshot } from "@/shared/request/to-snapshot";
import type { RequestEditor } from "@/shared/request/use-request-editor";
import { renameEditorRequest } from "./rename-request";
import { isSameRequest, type BuilderSaveContext, type SaveMode } from "./save-context";
import { keepEditsMadeWhileSaving } from "./keep-edits-made-while-saving";
import { saveEditorRequest } from "./save-request";
import { isSaveShortcut } from "./save-shortcut";

export interface CollectionOption {
  id: string;
  name: string;
}

export interface RequestSavingInputs extends Omit<BuilderSaveContext, "state"> {
  editor: RequestEditor;
  collectionOptions: CollectionOption[];
  defaultSaveCollectionId: string | null;
  onSavedRequest?: (event: SavedRequestEvent) => void;
}

export interface SaveOverrides {
  collectionId?: string;
  name?: string;
}

export interface RequestSaving {
  panelOpen: boolean;
  panelName: string;
  setPanelName(name: string): void;
  panelTarget: string;
  setPanelTarget(collectionId: string): void;
  saveMode: SaveMode;
  saving: boolean;
  renaming: boolean;
  splitMenuOpen: boolean;
  setSplitMenuOpen(open: boolean): void;
  /** The save buttons work: a session, a workspace and at least one collection. */
  canSave: boolean;
  /** The panel's save would change the open request in place ("Actualizar"). */
  savesInPlace: boolean;
  /** "Guardar": the panel in normal mode. */
  openSavePanel(): void;
  /** "Guardar como copia": the panel in copy mode. */
  openCopyPanel(): void;
  /** "Cancelar". */
  closeSavePanel(): void;
  saveRequest(overrides?: SaveOverrides): Promise<void>;
  saveFromShortcut(): void;
  /** Commits the title field; resolves when editing should stop. */
  renameRequest(): Promise<void>;
}

const firstNonBlank = (...texts: (string | undefined)[]) =>
  texts.map((text) => text?.trim() ?? "").find((text) => text !== "");

/** The save state of one builder and the saves, the rename and the keyboard save it offers. */
export function useRequestSaving(inputs: RequestSavingInputs): RequestSaving {
  const [panelOpen, setPanelOpen] = useState(false);
  const [panelName, setPanelName] = useState("");
  const [panelTarget, setPanelTarget] = useState("");
  const [saveMode, setSaveMode] = useState<SaveMode>("normal");
  const [saving, setSaving] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [splitMenuOpen, setSplitMenuOpen] = useState(false);

  const { editor, collectionOptions, defaultSaveCollectionId } = inputs;
  const context: BuilderSaveContext = { ...inputs, state: editor.state };
  // The shortcut listener and the async saves read the latest inputs, not those of their render.
  const latest = useRef({ inputs, context, saveMode, panelName, panelTarget });
  useEffect(() => {
    latest.current = { inputs, context, saveMode, panelName, panelTarget };
  });
  // Set at once, before React renders the flags, so that a second press in the same moment
  // (Enter and then the field's blur, a repeated shortcut) sends nothing twice.
  const busy = useRef({ saving: false, renaming: false });

  // The target follows the preferred collection whenever the panel opens or the options or the
  // preference change; in between the user's choice stands.
  const optionIds = collectionOptions.map((option) => option.id);
  const targetKey = panelOpen && optionIds.length > 0 ? JSON.stringify([optionIds, defaultSaveCollectionId]) : null;
  const [appliedTargetKey, setAppliedTargetKey] = useState<string | null>(null);
  if (targetKey !== appliedTargetKey) {
    setAppliedTargetKey(targetKey);
    if (targetKey !== null) {
      const preferred = defaultSaveCollectionId && optionIds.includes(defaultSaveCollectionId) ? defaultSaveCollectionId : optionIds[0];
      setPanelTarget(preferred ?? "");
    }
  }

  const openPanel = useCallback((mode: SaveMode, name: string) => {
    setSplitMenuOpen(false);
    setSaveMode(mode);
    setPanelName(name);
    setPanelOpen(true);
  }, []);

  const storedName = inputs.loadedRequest?.name;
  const draftTitle = editor.state.draftTitle;
  const openSavePanel = useCallback(
    () => openPanel("normal", firstNonBlank(storedName, draftTitle) ?? UNTITLED_REQUEST_NAME),
    [openPanel, storedName, draftTitle],
  );
  const openCopyPanel = useCallback(
    () => openPanel("copy", `${firstNonBlank(storedName, draftTitle) ?? "Request"} (copia)`),
    [openPanel, storedName, draftTitle],
  );
  const closeSavePanel = useCallback(() => {
    setPanelOpen(false);
    setSaveMode("normal");
  }, []);

  const saveRequest = useCallback(async (overrides: SaveOverrides = {}) => {
    const now = latest.current;
    if (busy.current.saving) return;
    busy.current.saving = true;
    setSaving(true);
    try {
      const name = overrides.name ?? now.panelName;
      const event = await saveEditorRequest(now.context, {
        collectionId: overrides.collectionId ?? now.panelTarget,
        name,
        mode: now.saveMode,
      });
      if (!event) return;
      // A draft saves only as a new request; the editor may have moved on meanwhile.
      const after = latest.current.context;
      const savedDraft = now.context.draftSessionId !== null && !now.context.loadedRequest;
      if (savedDraft && after.draftSessionId === now.context.draftSessionId && !after.loadedRequest) {
        keepEditsMadeWhileSaving({
          sent: editorSnapshot(now.context.state, false),
          now: editorSnapshot(after.state, false),
          stored: { ...event, name: event.stored?.name ?? name.trim() },
        });
      }
      setPanelOpen(false);
      setPanelName("");
      setSaveMode("normal");
      latest.current.inputs.onSavedRequest?.(event);
    } finally {
      busy.current.saving = false;
      setSaving(false);
    }
  }, []);

  const saveFromShortcut = useCallback(() => {
    const { inputs: now, context: nowContext, saveMode: mode } = latest.current;
    if (busy.current.saving || !now.token || !now.workspaceId || now.collectionOptions.length === 0) return;
    const request = now.loadedRequest;
    const state = now.editor.state;
    if (request) {
      const selected = mode === "normal" && now.navSelectedRequestId === request.id && now.navSelectedCollectionId === request.collectionId;
      if (selected) {
        void saveRequest({
          collectionId: request.collectionId,
          name: firstNonBlank(state.titleText, request.name) ?? UNTITLED_REQUEST_NAME,
        });
      } else {
        openPanel("normal", firstNonBlank(request.name, state.titleText) ?? UNTITLED_REQUEST_NAME);
      }
    } else if (nowContext.emptyDraftInitial && nowContext.draftSessionId) {
      openPanel("normal", firstNonBlank(state.draftTitle) ?? UNTITLED_REQUEST_NAME);
    }
  }, [openPanel, saveRequest]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSaveShortcut(event)) return;
      event.preventDefault();
      saveFromShortcut();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [saveFromShortcut]);

  const renameRequest = useCallback(async () => {
    const now = latest.current;
    if (busy.current.renaming) return;
    busy.current.renaming = true;
    setRenaming(true);
    try {
      const outcome = await renameEditorRequest(now.context);
      if (outcome.kind === "draft-title") now.inputs.editor.update({ draftTitle: outcome.name });
      if (outcome.kind === "renamed" && outcome.event) latest.current.inputs.onSavedRequest?.(outcome.event);
    } finally {
      busy.current.renaming = false;
      setRenaming(false);
    }
  }, []);

  return {
    panelOpen,
    panelName,
    setPanelName,
    panelTarget,
    setPanelTarget,
    saveMode,
    saving,
    renaming,
    splitMenuOpen,
    setSplitMenuOpen,
    canSave: Boolean(inputs.token && inputs.workspaceId && collectionOptions.length > 0),
    savesInPlace: isSameRequest(context, saveMode, panelTarget.trim()),
    openSavePanel,
    openCopyPanel,
    closeSavePanel,
    saveRequest,
    saveFromShortcut,
    renameRequest,
  };
}
