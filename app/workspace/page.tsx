import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { CollectionView } from "@/ui/workspace/collection/collection-view";
import { WorkspacePicker } from "./workspace-picker";

/** The request workspace: the active workspace's collection view, or the start screen. */
export default function WorkspacePage() {
  const hasTree = useWorkspaceNavStore((state) => state.tree !== null);
  const activeWorkspaceId = useWorkspaceNavStore((state) => state.activeWorkspaceId);

  if (!hasTree) {
    return (
      <div className="flex h-full items-center justify-center text-sm text-muted-foreground">
        Sincronizando árbol de workspaces…
      </div>
    );
  }
  if (!activeWorkspaceId) return <WorkspacePicker />;
  return <CollectionView />;
}
