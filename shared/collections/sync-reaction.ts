import { resetWorkspaceSelection, showSyncNotice } from "@/shared/sync/workspace-selection";

/** Another member changed or removed what the page asked for: say so and start over from the collections. */
export function reactToMissingData(): void {
  showSyncNotice();
  resetWorkspaceSelection();
}
