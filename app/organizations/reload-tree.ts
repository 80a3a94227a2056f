import { apiFetch } from "@/shared/api/api-fetch";
import { reloadWorkspaceTree } from "@/shared/sync/org-version-sync";

/** Brings the sidebar's tree up to date with a new organisation name; any failure leaves it as it was. */
export async function reloadTreeAfterRename(token: string): Promise<void> {
  try {
    await reloadWorkspaceTree(token, apiFetch);
  } catch {
    // The tree stays as it was; the next tree load brings the new name.
  }
}
