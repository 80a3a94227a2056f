import { waitFor } from "@testing-library/react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { sessionUser } from "@/shared/testing/session-user";
import { EARLY_LOAD_SHELF_MS, startWorkspaceLoadEarly } from "./early-workspace-load";
import { createSidebarListsStore } from "./sidebar/sidebar-lists";
import { createSidebarLoaders } from "./sidebar/sidebar-loaders";

const PRIVATE_ID = "ws-private";
const tree = (label: string) => ({ privateWorkspace: { id: PRIVATE_ID, label }, organizations: [] });
const collections = (...names: string[]) => ({ collections: names.map((name, position) => ({ id: name, name, position })) });

let backend: FakeBackend;
const calls = (path: string) => backend.calls.filter((call) => call.path === path);
/** Lets the calls that were started reach the network edge: the version check before each takes some turns. */
const aTaskLater = () => new Promise((resolve) => setTimeout(resolve, 0));

/** The shell's loaders, as a shell mounted once the route's code is there creates them and starts its tree load. */
function mountedShell() {
  const lists = createSidebarListsStore();
  const loaders = createSidebarLoaders(lists);
  const collectionsShown = () => waitFor(() => expect(lists.getState().collectionsByWorkspace[PRIVATE_ID]).toBeDefined());
  return { lists, loaders, collectionsShown };
}

beforeEach(() => {
  resetStores();
  backend = installFakeBackend();
  backend.on("GET /workspaces/tree", jsonResponse(tree("Mi espacio")));
  backend.on("GET /collections", jsonResponse(collections("Primera")));
});

afterEach(() => vi.useRealTimers());

function signInReturningToPrivateWorkspace(token = "tok") {
  useAuthSessionStore.getState().setSession(token, sessionUser());
  useAuthSessionStore.getState().setLastActiveWorkspaceId(PRIVATE_ID);
}

describe("the loads started while the workspace route's code loads", () => {
  it.each([
    ["a visitor", null, null],
    ["a session whose profile has not loaded", "tok", null],
    ["a user whose e-mail address is not confirmed", "tok", sessionUser({ emailVerifiedAt: null })],
  ])("send nothing for %s", async (_case, token, user) => {
    useAuthSessionStore.getState().setSession(token, user);
    startWorkspaceLoadEarly();
    await aTaskLater();
    expect(backend.calls).toEqual([]);
  });

  it("load the tree and then the workspace used last's collections, which the shell takes over: one call of each", async () => {
    signInReturningToPrivateWorkspace();
    startWorkspaceLoadEarly();
    await aTaskLater();
    await aTaskLater();
    expect(calls("/workspaces/tree")).toHaveLength(1);
    expect(calls("/collections")).toHaveLength(1);
    expect(calls("/collections")[0]?.headers.get("X-Workspace-Id")).toBe(PRIVATE_ID);

    const { lists, loaders, collectionsShown } = mountedShell();
    await loaders.loadWorkspaceTree();
    await collectionsShown();
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.label).toBe("Mi espacio");
    expect(lists.getState().collectionsByWorkspace[PRIVATE_ID]?.map((entry) => entry.name)).toEqual(["Primera"]);
    expect(calls("/workspaces/tree")).toHaveLength(1);
    expect(calls("/collections")).toHaveLength(1);

    // Taken once: later loads ask anew.
    backend.on("GET /collections", jsonResponse(collections("Primera", "Segunda")));
    await loaders.loadWorkspaceTree();
    await loaders.loadWorkspaceCollections(PRIVATE_ID);
    expect(calls("/workspaces/tree")).toHaveLength(2);
    expect(lists.getState().collectionsByWorkspace[PRIVATE_ID]).toHaveLength(2);
  });

  it("show a failed collection list as failed, and its retry asks anew", async () => {
    backend.on("GET /collections", jsonResponse({ error: "Sin acceso" }, 403));
    signInReturningToPrivateWorkspace();
    startWorkspaceLoadEarly();
    const { lists, loaders, collectionsShown } = mountedShell();
    await loaders.loadWorkspaceTree();
    await collectionsShown();
    expect(lists.getState().errorLine).toBe("Sin acceso");
    expect(lists.getState().failedCollections).toEqual({ [PRIVATE_ID]: true });
    expect(calls("/collections")).toHaveLength(1);

    backend.on("GET /collections", jsonResponse(collections("Primera")));
    await loaders.loadWorkspaceCollections(PRIVATE_ID);
    expect(calls("/collections")).toHaveLength(2);
    expect(lists.getState().failedCollections).toEqual({});
  });

  it("ask for no collections when the session changes while the tree loads", async () => {
    signInReturningToPrivateWorkspace();
    startWorkspaceLoadEarly();
    useAuthSessionStore.getState().setSession("otro", sessionUser());
    await aTaskLater();
    await aTaskLater();
    expect(calls("/workspaces/tree")).toHaveLength(1);
    expect(calls("/collections")).toEqual([]);
  });

  it("leave the collections to the shell when a tree was already known", async () => {
    useWorkspaceNavStore.getState().setTree(tree("Antes"));
    signInReturningToPrivateWorkspace();
    startWorkspaceLoadEarly();
    const { loaders, collectionsShown } = mountedShell();
    await loaders.loadWorkspaceTree();
    await collectionsShown();
    expect(calls("/workspaces/tree")).toHaveLength(1);
    expect(calls("/collections")).toHaveLength(1);
  });

  it.each([
    ["another session's shell", "otro", 0],
    ["a shell mounted after their shelf time", "tok", EARLY_LOAD_SHELF_MS + 1],
  ])("are not taken over by %s, which loads anew", async (_case, shellToken, later) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    signInReturningToPrivateWorkspace();
    startWorkspaceLoadEarly();
    await aTaskLater();
    await aTaskLater();
    vi.setSystemTime(Date.now() + later);
    useAuthSessionStore.getState().setSession(shellToken, sessionUser());
    backend.on("GET /workspaces/tree", jsonResponse(tree("Nuevo")));
    const { loaders, collectionsShown } = mountedShell();
    await loaders.loadWorkspaceTree();
    await collectionsShown();
    expect(calls("/workspaces/tree").map((call) => call.headers.get("Authorization"))).toEqual(["Bearer tok", `Bearer ${shellToken}`]);
    expect(calls("/collections")).toHaveLength(2);
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.label).toBe("Nuevo");
  });
});
