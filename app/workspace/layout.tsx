import { useMemo, useState, type ReactNode } from "react";
import { useStore } from "zustand";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { TeamDeletionDialog } from "./actions/team-deletion-dialog";
import { useSidebarActions, type SidebarActionsHost } from "./actions/use-sidebar-actions";
import { SidebarFooter, SidebarHeader } from "./sidebar/sidebar-chrome";
import { createSidebarListsStore, marked, requestListsKept } from "./sidebar/sidebar-lists";
import { createSidebarLoaders } from "./sidebar/sidebar-loaders";
import { SidebarTree } from "./sidebar/sidebar-tree";
import { TreeViewportProvider } from "./sidebar/tree-viewport";
import { useSidebarAutomaticSteps } from "./sidebar/use-sidebar-automatic-steps";
import { useSidebarHandlers } from "./sidebar/use-sidebar-handlers";

/** The lists, loaders and what the actions borrow of them; new for every visit of the route. */
function useSidebarState() {
  const [lists] = useState(createSidebarListsStore);
  const [loaders] = useState(() => createSidebarLoaders(lists));
  const host = useMemo<SidebarActionsHost>(
    () => ({
      setErrorLine: (errorLine) => lists.setState({ errorLine }),
      loadWorkspaceTree: loaders.loadWorkspaceTree,
      loadWorkspaceCollections: loaders.loadWorkspaceCollections,
      joinWorkspaceCollections: loaders.joinWorkspaceCollections,
      collectionsKnown: loaders.collectionsKnown,
      collectionsOf: (workspaceId) => lists.getState().collectionsByWorkspace[workspaceId] ?? [],
      forgetWorkspaceLists: (workspaceId) =>
        lists.setState((state) => {
          const forgotten = new Set((state.collectionsByWorkspace[workspaceId] ?? []).map((collection) => collection.id));
          const collectionsByWorkspace = { ...state.collectionsByWorkspace };
          delete collectionsByWorkspace[workspaceId];
          return {
            collectionsByWorkspace,
            failedCollections: marked(state.failedCollections, workspaceId, false),
            ...requestListsKept(state, (collectionId) => !forgotten.has(collectionId)),
          };
        }),
    }),
    [lists, loaders],
  );
  return { lists, loaders, host };
}

/** The workspace's frame: the sidebar with the tree of everything the user can open, and the page beside it. */
export default function WorkspaceShell({ children }: { children: ReactNode }) {
  const token = useAuthSessionStore((state) => state.token);
  const { lists, loaders, host } = useSidebarState();
  const actions = useSidebarActions(host);
  const handlers = useSidebarHandlers(loaders, actions);
  const errorLine = useStore(lists, (state) => state.errorLine);
  const [treeRoot, setTreeRoot] = useState<HTMLElement | null>(null);
  useSidebarAutomaticSteps(loaders);

  if (!token) return null;
  return (
    <div className="flex h-screen min-h-0 overflow-hidden">
      <aside className="flex h-screen w-80 shrink-0 flex-col border-r border-white/[0.07] bg-[#070b19]">
        <SidebarHeader />
        {errorLine ? (
          <p role="alert" className="mx-3 mt-3 rounded-md border border-red-500/30 bg-red-500/10 px-3 py-2 text-xs text-red-300">
            {errorLine}
          </p>
        ) : null}
        <nav
          ref={setTreeRoot}
          aria-label="Navegación del workspace"
          className="min-h-0 flex-1 overflow-y-auto overscroll-contain pt-1 [scrollbar-width:thin]"
        >
          <TreeViewportProvider root={treeRoot}>
            <SidebarTree lists={lists} loaders={loaders} actions={actions} handlers={handlers} />
          </TreeViewportProvider>
        </nav>
        <SidebarFooter />
      </aside>
      <main className="min-w-0 flex-1 overflow-y-auto">{children}</main>
      <TeamDeletionDialog {...actions.teamDialog} />
    </div>
  );
}
