import { toast } from "sonner";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";

export const SYNC_NOTICE_MESSAGE = "Sincronizando: los datos han sido actualizados por otro miembro";

/** The neutral notice that another member changed the data on screen. */
export function showSyncNotice(): void {
  toast(SYNC_NOTICE_MESSAGE);
}

/** No collection or request selected any more, draft mode ended, and the sidebar reloads the collections. */
export function resetWorkspaceSelection(): void {
  const nav = useWorkspaceNavStore.getState();
  nav.setSelectedCollection(null);
  nav.setSelectedRequest(null);
  nav.bumpCollectionsReload();
}
