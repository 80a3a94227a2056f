import { Settings } from "lucide-react";
import { useMemo, useState } from "react";
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import type { CollectionDetail } from "@/shared/collections/collection-types";
import { mergeVariables, type VariableMap } from "@/shared/collections/variables";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { Button } from "@/ui/button";
import { collectionFocusKey, focusWhenShown, neighbourKey } from "@/ui/focus-when-shown";
import { RequestBuilder } from "@/ui/workspace/request-builder/request-builder";
import { CollectionSettingsPanel } from "./collection-settings-panel";
import { createCollectionViewStore, type CollectionViewStoreApi } from "./collection-view-store";
import { DeleteCollectionDialog } from "./delete-collection-dialog";
import { EnvironmentSelect } from "./environment-select";
import { saveAllAndReload } from "./save-all-and-reload";
import { SidePanel } from "./side-panel";
import { useCollectionLoads, useSaveAllHandler, useSidebarSignals } from "./use-collection-view-effects";

/** The base variables overlaid by the environment chosen for the collection; nothing without a collection. */
function effectiveVariables(collection: CollectionDetail | null, environmentId: string | null | undefined): VariableMap {
  if (!collection) return {};
  const environment = environmentId ? collection.environments.find((entry) => entry.id === environmentId) : undefined;
  return mergeVariables(collection.variables, environment?.variables);
}

/** The main area of the active workspace: the selected collection, its settings and the request builder. */
export function CollectionView() {
  const [store] = useState(createCollectionViewStore);
  useCollectionLoads(store);
  useSaveAllHandler(store);
  useSidebarSignals(store);

  const selectedCollectionId = useWorkspaceNavStore((state) => state.selectedCollectionId);
  const activeCollection = useStore(store, (state) => state.activeCollection);
  const errorText = useStore(store, (state) => state.errorText);
  const settingsOpen = useStore(store, (state) => state.settingsOpen);
  const deleteConfirmOpen = useStore(store, (state) => state.deleteConfirmOpen);
  const deleting = useStore(store, (state) => state.deleting);
  const hasLocalWork = useRequestDraftsStore((state) => state.drafts.length > 0 || state.requestBuffers.length > 0);
  // Only the selected collection's detail counts: a previous one may still be shown while the next loads.
  const loadedCollection = activeCollection && activeCollection.id === selectedCollectionId ? activeCollection : null;

  return (
    <div className="flex h-full min-h-0 flex-col">
      <header className="sticky top-0 z-10 flex items-center justify-between gap-3 border-b border-border bg-background/95 px-4 py-2 backdrop-blur">
        <div className="flex min-w-0 items-center gap-3">
          <h1 className="truncate text-sm font-semibold">
            {loadedCollection ? loadedCollection.name : "Selecciona una colección en el panel"}
          </h1>
          {loadedCollection ? <EnvironmentSelect collection={loadedCollection} aria-label="Ambiente" /> : null}
        </div>
        <div className="flex items-center gap-2">
          <Button
            type="button"
            variant="outline"
            size="sm"
            disabled={!hasLocalWork}
            onClick={() => void saveAllAndReload(store)}
          >
            Guardar todo
          </Button>
          <Button
            type="button"
            variant="ghost"
            size="sm"
            disabled={!loadedCollection}
            onClick={() => store.getState().setSettingsOpen(true)}
          >
            <Settings aria-hidden="true" />
            Ajustes de colección
          </Button>
        </div>
      </header>

      {errorText ? (
        <div role="alert" className="mx-4 mt-3 rounded-md border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
          {errorText}
        </div>
      ) : null}

      <div className="min-h-0 flex-1 overflow-auto p-4">
        <MainArea store={store} />
      </div>

      <SidePanel
        open={settingsOpen}
        onOpenChange={(open) => store.getState().setSettingsOpen(open)}
        title="Ajustes de colección"
        description={loadedCollection ? `${loadedCollection.name} · variables base y ambientes` : undefined}
      >
        {loadedCollection ? (
          <CollectionSettingsPanel store={store} collection={loadedCollection} />
        ) : (
          <p className="text-sm text-muted-foreground">Selecciona una colección primero.</p>
        )}
      </SidePanel>

      {deleteConfirmOpen ? (
        <DeleteCollectionDialog
          collectionName={loadedCollection?.name ?? ""}
          deleting={deleting}
          onCancel={() => store.getState().setDeleteConfirmOpen(false)}
          onConfirm={() => void deleteAndMoveFocus(store)}
        />
      ) : null}
    </div>
  );
}

/** Deletes the selected collection; the next collection's row (else the one before) takes the focus. */
async function deleteAndMoveFocus(store: CollectionViewStoreApi): Promise<void> {
  const collectionId = useWorkspaceNavStore.getState().selectedCollectionId;
  const nextFocus = collectionId ? neighbourKey(collectionFocusKey(collectionId)) : null;
  await store.getState().deleteCollection();
  if (nextFocus && !store.getState().deleteConfirmOpen) focusWhenShown(nextFocus);
}

/** The prompt that fits the selection, or the builder. */
function MainArea({ store }: { store: CollectionViewStoreApi }) {
  const token = useAuthSessionStore((state) => state.token);
  const nav = useWorkspaceNavStore(
    useShallow((state) => ({
      activeWorkspaceId: state.activeWorkspaceId,
      selectedCollectionId: state.selectedCollectionId,
      selectedRequestId: state.selectedRequestId,
      requestDraftMode: state.requestDraftMode,
      activeDraftId: state.activeDraftId,
      activeEnvironmentByCollectionId: state.activeEnvironmentByCollectionId,
      startNewRequestDraft: state.startNewRequestDraft,
    })),
  );
  const collections = useStore(store, (state) => state.collections);
  const activeCollection = useStore(store, (state) => state.activeCollection);
  const collectionLoading = useStore(store, (state) => state.collectionLoading);
  const openRequest = useStore(store, (state) => state.openRequest);
  const environmentId = nav.selectedCollectionId ? nav.activeEnvironmentByCollectionId[nav.selectedCollectionId] : null;
  const variables = useMemo(() => effectiveVariables(activeCollection, environmentId), [activeCollection, environmentId]);
  const collectionOptions = useMemo(() => collections.map(({ id, name }) => ({ id, name })), [collections]);

  if (!nav.selectedCollectionId) {
    return (
      <div className="rounded-lg border border-dashed border-border p-6 text-sm text-muted-foreground">
        Elige una colección para usar variables <code className="font-mono">{"{{variable}}"}</code> y el builder.
      </div>
    );
  }
  if (collectionLoading && !activeCollection) {
    return <p className="text-sm text-muted-foreground">Cargando colección…</p>;
  }
  if (!nav.selectedRequestId && !nav.requestDraftMode && nav.activeWorkspaceId) {
    const workspaceId = nav.activeWorkspaceId;
    const collectionId = nav.selectedCollectionId;
    return (
      <div className="flex flex-col items-start gap-3 rounded-lg border border-dashed border-amber-400/50 bg-amber-400/5 p-6">
        <h2 className="text-base font-semibold">Selecciona un request</h2>
        <p className="text-sm text-muted-foreground">
          Elige un request en el panel lateral (expande la colección si hace falta) para cargarlo aquí, o crea uno nuevo
          sin guardar todavía.
        </p>
        <Button type="button" size="lg" onClick={() => nav.startNewRequestDraft(workspaceId, collectionId)}>
          ➕ Crear nuevo Request
        </Button>
      </div>
    );
  }
  return (
    <RequestBuilder
      variables={variables}
      loadedRequest={openRequest}
      token={token}
      workspaceId={nav.activeWorkspaceId}
      collectionOptions={collectionOptions}
      getActiveEnvironmentId={(collectionId) =>
        useWorkspaceNavStore.getState().activeEnvironmentByCollectionId[collectionId] ?? null
      }
      navSelectedRequestId={nav.selectedRequestId}
      navSelectedCollectionId={nav.selectedCollectionId}
      defaultSaveCollectionId={nav.selectedCollectionId}
      emptyDraftInitial={nav.requestDraftMode && !nav.selectedRequestId}
      draftSessionId={nav.activeDraftId}
      onSavedRequest={(event) => void store.getState().onRequestSaved(event)}
    />
  );
}
