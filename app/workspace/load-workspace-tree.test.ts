import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { loadWorkspaceTree } from "./load-workspace-tree";

const tree = {
  privateWorkspace: { id: "ws-private", label: "Mi espacio" },
  organizations: [{ id: "o1", name: "Org", role: "member", ownerUsername: "x", teams: [{ id: "t1", name: "T", workspaceId: "ws-team" }] }],
};

beforeEach(() => resetStores());

describe("loadWorkspaceTree", () => {
  it.each([
    ["a workspace of the tree comes back", "ws-team", "ws-team", "ws-team"],
    ["a vanished workspace is forgotten", "ws-gone", null, null],
    ["no workspace used before", null, null, null],
  ])("%s", async (_case, last, active, remembered) => {
    installFakeBackend().on("GET /workspaces/tree", jsonResponse(tree));
    useAuthSessionStore.getState().setLastActiveWorkspaceId(last);
    expect(await loadWorkspaceTree("tok")).toBeNull();
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.id).toBe("ws-private");
    expect(useWorkspaceNavStore.getState().activeWorkspaceId).toBe(active);
    expect(useAuthSessionStore.getState().lastActiveWorkspaceId).toBe(remembered);
  });

  it.each([
    ["the back end's text", () => jsonResponse({ error: "Sesión caducada" }, 401), "Sesión caducada"],
    ["the fixed text for an unreadable tree", () => jsonResponse({ nope: true }), "No se pudo cargar el árbol de workspaces"],
  ])("answers a failure with %s and keeps no tree", async (_case, reply, message) => {
    installFakeBackend().on("GET /workspaces/tree", reply);
    expect(await loadWorkspaceTree("tok")).toBe(message);
    expect(useWorkspaceNavStore.getState().tree).toBeNull();
  });
});
