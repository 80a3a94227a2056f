import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { Button } from "@/ui/button";
import { CollectionView } from "@/ui/workspace/collection/collection-view";
import { TREE_FAILURE } from "./load-workspace-tree";
import { WorkspacePicker } from "./workspace-picker";

/** The request workspace: the active workspace's collection view, or the start screen. */
export default function WorkspacePage() {
  const hasTree = useWorkspaceNavStore((state) => state.tree !== null);
  const treeLoadFailed = useWorkspaceNavStore((state) => state.treeLoadFailed);
  const activeWorkspaceId = useWorkspaceNavStore((state) => state.activeWorkspaceId);

  if (!hasTree) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-3 text-sm text-muted-foreground">
        {treeLoadFailed ? (
          <>
            <p role="status">{TREE_FAILURE}</p>
            <Button type="button" variant="outline" size="sm" onClick={() => useWorkspaceNavStore.getState().bumpTreeReload()}>
              Reintentar
            </Button>
          </>
        ) : (
          "Sincronizando árbol de workspaces…"
        )}
      </div>
    );
  }
  if (!activeWorkspaceId) return <WorkspacePicker />;
  return <CollectionView />;
}
