import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { sessionUser } from "@/shared/testing/session-user";
import { EARLY_TREE_SHELF_MS, startTreeRequestEarly } from "./early-tree-request";
import { loadWorkspaceTree } from "./load-workspace-tree";

const tree = (label: string) => ({ privateWorkspace: { id: "ws-private", label }, organizations: [] });

let backend: FakeBackend;
const treeCalls = () => backend.calls.filter((call) => call.path === "/workspaces/tree");
/** Lets a call that was started reach the network edge: the version check before it takes some turns. */
const aTaskLater = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  resetStores();
  backend = installFakeBackend();
  backend.on("GET /workspaces/tree", jsonResponse(tree("Mi espacio")));
});

afterEach(() => vi.useRealTimers());

describe("the tree call sent while the workspace route's code loads", () => {
  it.each([
    ["a visitor", null, null],
    ["a session whose profile has not loaded", "tok", null],
    ["a user whose e-mail address is not confirmed", "tok", sessionUser({ emailVerifiedAt: null })],
  ])("is not sent for %s", async (_case, token, user) => {
    useAuthSessionStore.getState().setSession(token, user);
    startTreeRequestEarly();
    await aTaskLater();
    expect(backend.calls).toEqual([]);
  });

  it("carries the session's token and stands in for the first tree load only", async () => {
    useAuthSessionStore.getState().setSession("tok", sessionUser());
    startTreeRequestEarly();
    await aTaskLater();
    expect(treeCalls()).toHaveLength(1);
    expect(treeCalls()[0]?.headers.get("Authorization")).toBe("Bearer tok");
    backend.on("GET /workspaces/tree", jsonResponse(tree("Renombrado")));
    expect(await loadWorkspaceTree("tok")).toBeNull();
    expect(treeCalls()).toHaveLength(1);
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.label).toBe("Mi espacio");

    expect(await loadWorkspaceTree("tok")).toBeNull();
    expect(treeCalls()).toHaveLength(2);
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.label).toBe("Renombrado");
  });

  it.each([
    ["another session's load", "otro", 0],
    ["a load that comes after the call's shelf time", "tok", EARLY_TREE_SHELF_MS + 1],
  ])("is not taken over by %s, which asks anew", async (_case, loadToken, later) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    useAuthSessionStore.getState().setSession("tok", sessionUser());
    startTreeRequestEarly();
    vi.setSystemTime(Date.now() + later);
    backend.on("GET /workspaces/tree", jsonResponse(tree("Nuevo")));
    expect(await loadWorkspaceTree(loadToken)).toBeNull();
    expect(treeCalls()).toHaveLength(2);
    expect(treeCalls()[1]?.headers.get("Authorization")).toBe(`Bearer ${loadToken}`);
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.label).toBe("Nuevo");
  });
});
