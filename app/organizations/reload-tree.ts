import { apiFetch } from "@/shared/api/api-fetch";
import { readJsonBody } from "@/shared/api/read-json-body";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { parseWorkspaceTree } from "@/shared/stores/workspace-tree";

/** Brings the sidebar's tree up to date with a new organisation name; any failure leaves it as it was. */
export async function reloadTreeAfterRename(token: string): Promise<void> {
  try {
    const response = await apiFetch("/workspaces/tree", { token });
    if (!response.ok) return;
    const tree = parseWorkspaceTree(await readJsonBody(response));
    if (!tree) return;
    const store = useWorkspaceNavStore.getState();
    store.setTree(tree);
    store.reconcileActiveWorkspace();
  } catch {
    // The tree stays as it was; the next tree load brings the new name.
  }
}
