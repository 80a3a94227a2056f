import { saveAll } from "@/shared/saving/save-all";
import type { SaveAllOptions } from "@/ui/save-all-registry";
import type { CollectionViewStoreApi } from "./collection-view-store";

/**
 * Save-all from this view: the draft open in the editor is shown as the request it became the
 * moment it is selected, and when anything reached the back end the open request is fetched again.
 */
export async function saveAllAndReload(store: CollectionViewStoreApi, options?: SaveAllOptions): Promise<void> {
  const { saved } = await saveAll(options, store.getState().showSavedRequest);
  if (saved > 0) store.getState().reloadOpenRequest();
}
