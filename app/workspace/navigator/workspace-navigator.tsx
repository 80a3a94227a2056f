import { useShallow } from "zustand/react/shallow";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { cn } from "@/ui/cn";
import { useSelectedCollectionRequests, useWorkspaceCollections } from "./navigator-lists";

const itemClass = (selected: boolean) =>
  cn(
    "w-full truncate rounded-md px-2 py-1 text-left text-sm hover:bg-muted/40",
    selected && "bg-muted/60 font-medium text-foreground",
  );

/**
 * A plain list of the workspaces, the active workspace's collections and the selected
 * collection's drafts and requests: enough to reach every request from the page.
 */
export function WorkspaceNavigator() {
  const nav = useWorkspaceNavStore(
    useShallow((state) => ({
      tree: state.tree,
      activeWorkspaceId: state.activeWorkspaceId,
      selectedCollectionId: state.selectedCollectionId,
      selectedRequestId: state.selectedRequestId,
      activeDraftId: state.activeDraftId,
      setActiveWorkspace: state.setActiveWorkspace,
      selectSidebarCollection: state.selectSidebarCollection,
      selectSidebarDraft: state.selectSidebarDraft,
      selectSidebarRequest: state.selectSidebarRequest,
    })),
  );
  const collections = useWorkspaceCollections();
  const requests = useSelectedCollectionRequests();
  const drafts = useRequestDraftsStore(
    useShallow((state) => state.drafts.filter((draft) => draft.collectionId === nav.selectedCollectionId)),
  );
  if (!nav.tree) return null;
  const workspaces = [
    { id: nav.tree.privateWorkspace.id, label: nav.tree.privateWorkspace.label },
    ...nav.tree.organizations.flatMap((organization) =>
      organization.teams.map((team) => ({ id: team.workspaceId, label: `${organization.name} · ${team.name}` })),
    ),
  ];
  const workspaceId = nav.activeWorkspaceId;

  return (
    <nav aria-label="Navegación del workspace" className="flex flex-col gap-4 overflow-y-auto p-3">
      <ul aria-label="Workspaces" className="flex flex-col gap-1">
        {workspaces.map((workspace) => (
          <li key={workspace.id}>
            <button
              type="button"
              className={itemClass(workspace.id === workspaceId)}
              onClick={() => nav.setActiveWorkspace(workspace.id)}
            >
              {workspace.label}
            </button>
          </li>
        ))}
      </ul>
      {workspaceId ? (
        <ul aria-label="Colecciones" className="flex flex-col gap-1">
          {collections.map((collection) => (
            <li key={collection.id}>
              <button
                type="button"
                className={itemClass(collection.id === nav.selectedCollectionId)}
                onClick={() => nav.selectSidebarCollection(workspaceId, collection.id)}
              >
                {collection.name}
              </button>
              {collection.id === nav.selectedCollectionId ? (
                <ul aria-label="Requests" className="ml-3 flex flex-col gap-1">
                  {drafts.map((draft) => (
                    <li key={draft.id}>
                      <button
                        type="button"
                        className={cn(itemClass(draft.id === nav.activeDraftId), "italic")}
                        onClick={() => nav.selectSidebarDraft(workspaceId, collection.id, draft.id)}
                      >
                        {draft.snapshot.draftTitle.trim() || "Sin título"}
                      </button>
                    </li>
                  ))}
                  {requests.map((request) => (
                    <li key={request.id}>
                      <button
                        type="button"
                        className={itemClass(request.id === nav.selectedRequestId)}
                        onClick={() => nav.selectSidebarRequest(workspaceId, collection.id, request.id)}
                      >
                        {request.name.trim() || "Sin título"}
                      </button>
                    </li>
                  ))}
                </ul>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}
    </nav>
  );
}
