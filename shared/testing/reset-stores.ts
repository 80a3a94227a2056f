import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useStorageSpaceStore } from "@/shared/storage/storage-space-store";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";

interface ResettableStore<S> {
  getInitialState(): S;
  setState(state: S, replace: true): unknown;
}

function resetStore<S>(store: ResettableStore<S>): void {
  store.setState(store.getInitialState(), true);
}

/** Every store of the pages back to its first state, with empty browser storage. */
export function resetStores(): void {
  resetStore(useAuthSessionStore);
  resetStore(useWorkspaceNavStore);
  resetStore(useRequestDraftsStore);
  resetStore(useEditorStatusStore);
  resetStore(useCollectionSettingsSignals);
  resetStore(useStorageSpaceStore);
  localStorage.clear();
  sessionStorage.clear();
}
