import { verificationGuardOutcome } from "@/app/guards/guard-outcome";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { collectionsPath, sidebarCall, type SidebarCallAnswer } from "./actions/sidebar-call";
import { loadWorkspaceTree } from "./load-workspace-tree";

/**
 * How long the loads started ahead of the shell may stand in for the shell's own. The shell mounts
 * as soon as the route's code is there; one that did not (the user went elsewhere meanwhile) loads
 * again rather than drawing lists that may have changed since.
 */
export const EARLY_LOAD_SHELF_MS = 10_000;

interface EarlyLoad {
  token: string;
  startedAt: number;
  /** The tree load, until the shell takes it: resolves with its error text, or null once applied. */
  tree: Promise<string | null> | null;
  /** The active workspace's collection list, asked for in the task that applied the tree, until the shell takes it. */
  collections: { workspaceId: string; answer: Promise<SidebarCallAnswer> } | null;
}

let early: EarlyLoad | null = null;

/**
 * Loads the tree, then asks for the active workspace's collections, while the workspace route's
 * code is still on its way, for a session that the route's guards will let in: the shell then
 * takes these loads over instead of starting its own once drawn.
 */
export function startWorkspaceLoadEarly(): void {
  const { token, user } = useAuthSessionStore.getState();
  const hydrated = useAuthSessionStore.persist.hasHydrated();
  if (!token || verificationGuardOutcome({ hydrated, token, user }, "/workspace").kind !== "children") return;
  // With a tree already known the shell asks for the collections as soon as it mounts, so only the tree goes ahead.
  const collectionsToo = useWorkspaceNavStore.getState().tree === null;
  const entry: EarlyLoad = { token, startedAt: Date.now(), tree: null, collections: null };
  entry.tree = loadWorkspaceTree(token).then((error) => {
    const workspaceId = useWorkspaceNavStore.getState().activeWorkspaceId;
    // A session that ended or changed while the tree loaded sends nothing more.
    const sameSession = useAuthSessionStore.getState().token === token;
    if (!error && workspaceId && collectionsToo && sameSession && early === entry) {
      entry.collections = { workspaceId, answer: sidebarCall(collectionsPath, { token, workspaceId }) };
    }
    return error;
  });
  early = entry;
}

function freshFor(token: string): EarlyLoad | null {
  if (early && (early.token !== token || Date.now() - early.startedAt > EARLY_LOAD_SHELF_MS)) early = null;
  return early;
}

/** The tree load started early for this session, taken once: every later tree load asks anew. */
export function adoptEarlyTreeLoad(token: string): Promise<string | null> | null {
  const entry = freshFor(token);
  const tree = entry?.tree ?? null;
  if (entry) entry.tree = null;
  return tree;
}

/** The workspace's collection list asked for early for this session, taken once. */
export function adoptEarlyCollections(token: string, workspaceId: string): Promise<SidebarCallAnswer> | null {
  const entry = freshFor(token);
  const collections = entry?.collections ?? null;
  if (!entry || collections?.workspaceId !== workspaceId) return null;
  entry.collections = null;
  return collections.answer;
}
