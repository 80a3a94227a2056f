import { saveAll } from "@/shared/saving/save-all";
import type { SaveAllOptions } from "@/ui/save-all-registry";
import type { CollectionViewStoreApi } from "./collection-view-store";

/** Save-all from this view: when anything reached the back end, the open request is fetched again. */
export async function saveAllAndReload(store: CollectionViewStoreApi, options?: SaveAllOptions): Promise<void> {
  const { saved } = await saveAll(options);
  if (saved > 0) store.getState().reloadOpenRequest();
}
