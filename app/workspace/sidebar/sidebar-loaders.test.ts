import { waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { sessionUser } from "@/shared/testing/session-user";
import { startWorkspaceLoadEarly } from "../early-workspace-load";
import { createSidebarListsStore, type SidebarListsStore } from "./sidebar-lists";
import { createSidebarLoaders, type SidebarLoaders } from "./sidebar-loaders";

vi.mock("sonner", () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn() }) }));

const request = (id: string, position?: number) => ({ id, collectionId: "c1", name: id, method: "GET", url: "", headers: [], queryParams: [], position });

/** A reply the test releases when it wants the answer to arrive. */
function heldReply(body: unknown) {
  let release: () => void = () => {};
  const arrived = new Promise<void>((resolve) => (release = resolve));
  return { reply: async () => (await arrived, jsonResponse(body)), release };
}

let backend: FakeBackend;
let lists: SidebarListsStore;
let loaders: SidebarLoaders;

beforeEach(() => {
  resetStores();
  vi.mocked(toast.error).mockClear();
  useAuthSessionStore.getState().setSession("tok", null);
  backend = installFakeBackend();
  lists = createSidebarListsStore();
  loaders = createSidebarLoaders(lists);
});

const count = (route: string) => backend.routes().filter((entry) => entry === route).length;

describe("loadWorkspaceCollections", () => {
  it("stores the list sorted and drops the request lists of collections that are not in it, in every workspace", async () => {
    lists.setState({ requestsByCollection: { kept: [], gone: [], otherWorkspace: [] } });
    backend.on("GET /collections", jsonResponse({ collections: [{ id: "z", name: "Z", position: 0 }, { id: "kept", name: "K", position: 0 }] }));
    await loaders.loadWorkspaceCollections("ws1");
    expect(lists.getState().collectionsByWorkspace.ws1?.map((collection) => collection.id)).toEqual(["kept", "z"]);
    expect(Object.keys(lists.getState().requestsByCollection)).toEqual(["kept"]);
    expect(backend.calls[0]?.headers.get("X-Workspace-Id")).toBe("ws1");
    expect(lists.getState().loadingCollections).toEqual({});
  });

  it.each([
    ["the back end's text", () => jsonResponse({ error: "Sin acceso" }, 403), "Sin acceso"],
    ["the fixed text without one", () => jsonResponse({}, 500), "No se pudieron cargar las colecciones"],
    ["the fixed text for an unreadable answer", () => new Response("<html>", { status: 200 }), "No se pudieron cargar las colecciones"],
  ])("a failure shows %s and leaves an empty list marked as failed", async (_case, reply, text) => {
    backend.on("GET /collections", reply);
    await loaders.loadWorkspaceCollections("ws1");
    expect(lists.getState().errorLine).toBe(text);
    expect(lists.getState().collectionsByWorkspace.ws1).toEqual([]);
    expect(lists.getState().failedCollections).toEqual({ ws1: true });
  });

  it("clears the failure mark when a later load succeeds, and an empty answer is not a failure", async () => {
    backend.failOn("GET /collections");
    await loaders.loadWorkspaceCollections("ws1");
    backend.on("GET /collections", jsonResponse({ collections: [] }));
    await loaders.loadWorkspaceCollections("ws1");
    expect(lists.getState().failedCollections).toEqual({});
    expect(lists.getState().collectionsByWorkspace.ws1).toEqual([]);
  });

  it("gives each workspace its own loading mark, kept until its own answer arrives", async () => {
    const first = heldReply({ collections: [] });
    const second = heldReply({ collections: [] });
    backend.on("GET /collections", first.reply);
    const firstLoad = loaders.loadWorkspaceCollections("ws1");
    await waitFor(() => expect(count("GET /collections")).toBe(1));
    backend.on("GET /collections", second.reply);
    const secondLoad = loaders.loadWorkspaceCollections("ws2");
    expect(lists.getState().loadingCollections).toEqual({ ws1: true, ws2: true });
    second.release();
    await secondLoad;
    expect(lists.getState().loadingCollections).toEqual({ ws1: true });
    first.release();
    await firstLoad;
    expect(lists.getState().loadingCollections).toEqual({});
  });

  it("runs one load per workspace at a time: calls meanwhile share one more load after it, a join shares the running one", async () => {
    const held = heldReply({ collections: [{ id: "old", name: "Old" }] });
    backend.on("GET /collections", held.reply);
    const running = loaders.loadWorkspaceCollections("ws1");
    expect(loaders.collectionsKnown("ws1")).toBe(true);
    const joined = loaders.joinWorkspaceCollections("ws1");
    const again = [loaders.loadWorkspaceCollections("ws1"), loaders.loadWorkspaceCollections("ws1")];
    await waitFor(() => expect(count("GET /collections")).toBe(1));
    backend.on("GET /collections", jsonResponse({ collections: [{ id: "old", name: "Old" }, { id: "new", name: "New", position: 1 }] }));
    held.release();
    await Promise.all([running, joined]);
    await Promise.all(again);
    expect(count("GET /collections")).toBe(2);
    expect(lists.getState().collectionsByWorkspace.ws1?.map((collection) => collection.id)).toEqual(["old", "new"]);
    await loaders.joinWorkspaceCollections("ws1");
    expect(count("GET /collections")).toBe(3);
  });

  it("reads a network failure as a failure", async () => {
    backend.failOn("GET /collections");
    await loaders.loadWorkspaceCollections("ws1");
    expect(lists.getState().errorLine).toBe("No se pudieron cargar las colecciones");
  });

  it("does nothing without a session", async () => {
    useAuthSessionStore.getState().clearSession();
    await loaders.loadWorkspaceCollections("ws1");
    expect(backend.calls).toHaveLength(0);
  });
});

describe("loadRequestsForCollection", () => {
  it("stores the list sorted by position and clears the loading mark", async () => {
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [request("b", 1), request("a", 1), request("c", 0)] }));
    await loaders.loadRequestsForCollection("ws1", "c1");
    expect(lists.getState().requestsByCollection.c1?.map((entry) => entry.id)).toEqual(["c", "a", "b"]);
    expect(lists.getState().loadingRequestsCollectionId).toBeNull();
  });

  it.each([
    ["the back end's text", () => jsonResponse({ error: "Colección borrada" }, 404), "Colección borrada"],
    ["the fixed text without one", () => jsonResponse(null, 500), "No se pudieron cargar los requests"],
    ["the fixed text for an unreadable answer", () => new Response("nope"), "No se pudieron cargar los requests"],
  ])("a failure shows %s and leaves an empty list marked as failed", async (_case, reply, text) => {
    backend.on("GET /collections/c1/requests", reply);
    await loaders.loadRequestsForCollection("ws1", "c1");
    expect(lists.getState().errorLine).toBe(text);
    expect(lists.getState().requestsByCollection.c1).toEqual([]);
    expect(lists.getState().failedRequests).toEqual({ c1: true });
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [] }));
    await loaders.loadRequestsForCollection("ws1", "c1");
    expect(lists.getState().failedRequests).toEqual({});
  });

  it("drops a second load of the same collection while the first is in flight", async () => {
    const held = heldReply({ requests: [request("a")] });
    backend.on("GET /collections/c1/requests", held.reply);
    const first = loaders.loadRequestsForCollection("ws1", "c1");
    await loaders.loadRequestsForCollection("ws1", "c1");
    held.release();
    await first;
    expect(count("GET /collections/c1/requests")).toBe(1);
  });

  it("marks the collection asked for last, and the first load to finish clears the mark", async () => {
    const slow = heldReply({ requests: [] });
    const quick = heldReply({ requests: [] });
    backend.on("GET /collections/c1/requests", slow.reply);
    backend.on("GET /collections/c2/requests", quick.reply);
    const first = loaders.loadRequestsForCollection("ws1", "c1");
    const second = loaders.loadRequestsForCollection("ws1", "c2");
    expect(lists.getState().loadingRequestsCollectionId).toBe("c2");
    slow.release();
    await first;
    expect(lists.getState().loadingRequestsCollectionId).toBeNull();
    quick.release();
    await second;
  });
});

describe("refreshRequestsForCollection", () => {
  it("loads once more after a load that was running when the signal came, however many signals came", async () => {
    const held = heldReply({ requests: [request("old")] });
    backend.on("GET /collections/c1/requests", held.reply);
    const running = loaders.loadRequestsForCollection("ws1", "c1");
    await loaders.refreshRequestsForCollection("ws1", "c1");
    await loaders.refreshRequestsForCollection("ws1", "c1");
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [request("old"), request("saved", 1)] }));
    held.release();
    await running;
    expect(count("GET /collections/c1/requests")).toBe(2);
    expect(lists.getState().requestsByCollection.c1?.map((entry) => entry.id)).toEqual(["old", "saved"]);
  });

  it("loads at once when nothing is running", async () => {
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [request("a")] }));
    await loaders.refreshRequestsForCollection("ws1", "c1");
    await loaders.refreshRequestsForCollection("ws1", "c1");
    expect(count("GET /collections/c1/requests")).toBe(2);
  });
});

describe("bulkReloadRequests", () => {
  it("loads each collection once and applies the answers that succeeded, keeping the others' lists quietly", async () => {
    lists.setState({ requestsByCollection: { c1: [], c2: [request("kept")], c3: [request("stale")] } });
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [request("b", 2), request("a", 1)] }));
    backend.on("GET /collections/c2/requests", jsonResponse({ error: "No" }, 500));
    backend.on("GET /collections/c3/requests", new Response("not json"));
    await loaders.bulkReloadRequests("ws1", ["c1", "c2", "c1", "c3"]);
    expect(backend.routes()).toHaveLength(3);
    const stored = lists.getState().requestsByCollection;
    expect(stored.c1?.map((entry) => entry.id)).toEqual(["a", "b"]);
    expect(stored.c2?.map((entry) => entry.id)).toEqual(["kept"]);
    expect(stored.c3).toEqual([]);
    expect(lists.getState().errorLine).toBeNull();
  });

  it("calls nothing without ids", async () => {
    await loaders.bulkReloadRequests("ws1", []);
    expect(backend.calls).toHaveLength(0);
  });
});

describe("reorder calls", () => {
  beforeEach(() => {
    lists.setState({
      collectionsByWorkspace: { ws1: [{ id: "a", name: "A", position: 0 }, { id: "b", name: "B", position: 1 }] },
      requestsByCollection: { c1: [request("x", 0), request("y", 1)] },
    });
  });

  it("sends the whole order and shows the answer's list", async () => {
    backend.on("PATCH /collections/reorder", jsonResponse({ collections: [{ id: "a", name: "A", position: 1 }, { id: "b", name: "B", position: 0 }] }));
    await loaders.reorderCollections("ws1", ["b", "a"]);
    expect(JSON.parse(String(backend.calls[0]?.body))).toEqual({ orderedIds: ["b", "a"] });
    expect(backend.calls[0]?.headers.get("X-Workspace-Id")).toBe("ws1");
    expect(lists.getState().collectionsByWorkspace.ws1?.map((collection) => collection.id)).toEqual(["b", "a"]);

    backend.on("PATCH /collections/c1/requests/reorder", jsonResponse({ requests: [request("x", 1), request("y", 0)] }));
    await loaders.reorderRequests("ws1", "c1", ["y", "x"]);
    expect(lists.getState().requestsByCollection.c1?.map((entry) => entry.id)).toEqual(["y", "x"]);
  });

  it("keeps the order when the answer has no list", async () => {
    backend.on("PATCH /collections/reorder", jsonResponse({ ok: true }));
    await loaders.reorderCollections("ws1", ["b", "a"]);
    expect(lists.getState().collectionsByWorkspace.ws1?.map((collection) => collection.id)).toEqual(["a", "b"]);
  });

  it.each([
    ["collections with the back end's text", "PATCH /collections/reorder", jsonResponse({ error: "Orden incompleto" }, 400), "Orden incompleto"],
    ["collections with the fixed text", "PATCH /collections/reorder", jsonResponse({}, 500), "No se pudo reordenar las colecciones"],
    ["requests with the fixed text", "PATCH /collections/c1/requests/reorder", jsonResponse({}, 500), "No se pudo reordenar"],
  ])("a failed reorder of %s notifies and moves nothing", async (_case, route, reply, text) => {
    backend.on(route, reply);
    if (route.includes("requests")) await loaders.reorderRequests("ws1", "c1", ["y", "x"]);
    else await loaders.reorderCollections("ws1", ["b", "a"]);
    expect(toast.error).toHaveBeenCalledWith(text);
    expect(lists.getState().collectionsByWorkspace.ws1?.map((collection) => collection.id)).toEqual(["a", "b"]);
    expect(lists.getState().requestsByCollection.c1?.map((entry) => entry.id)).toEqual(["x", "y"]);
  });

  it("sends nothing for an empty order", async () => {
    await loaders.reorderCollections("ws1", []);
    await loaders.reorderRequests("ws1", "c1", []);
    expect(backend.calls).toHaveLength(0);
  });
});

describe("loadWorkspaceTree", () => {
  it("clears the error line before the load and sets it when the load fails", async () => {
    lists.setState({ errorLine: "antiguo" });
    backend.on("GET /workspaces/tree", jsonResponse({ privateWorkspace: { id: "p", label: "Mío" }, organizations: [] }));
    await loaders.loadWorkspaceTree();
    expect(lists.getState().errorLine).toBeNull();
    expect(useWorkspaceNavStore.getState().treeLoadFailed).toBe(false);
    backend.on("GET /workspaces/tree", jsonResponse({ error: "Caído" }, 503));
    await loaders.loadWorkspaceTree();
    expect(lists.getState().errorLine).toBe("Caído");
    expect(useWorkspaceNavStore.getState().treeLoadFailed).toBe(true);
  });

  it("sends the active workspace's collections before the caller gets control back", async () => {
    backend.on("GET /workspaces/tree", jsonResponse({ privateWorkspace: { id: "p", label: "Mío" }, organizations: [] }));
    backend.on("GET /collections", jsonResponse({ collections: [] }));
    useAuthSessionStore.getState().setLastActiveWorkspaceId("p");
    await loaders.loadWorkspaceTree();
    // So before any draw could ask for them, and a draw that asks finds them under way.
    expect(loaders.collectionsKnown("p")).toBe(true);
    await waitFor(() => expect(count("GET /collections")).toBe(1));
  });

  it.each([
    ["the network failed", (route: string) => backend.failOn(route), "No se pudo cargar el árbol de workspaces"],
    ["the back end refused", (route: string) => backend.on(route, jsonResponse({ error: "Caído" }, 503)), "Caído"],
  ])("a tree load started early that failed because %s shows the failure, and the retry asks anew", async (_case, fail, text) => {
    fail("GET /workspaces/tree");
    useAuthSessionStore.getState().setSession("tok", sessionUser());
    startWorkspaceLoadEarly();
    await loaders.loadWorkspaceTree();
    expect(count("GET /workspaces/tree")).toBe(1);
    expect(lists.getState().errorLine).toBe(text);
    expect(useWorkspaceNavStore.getState().treeLoadFailed).toBe(true);

    backend.on("GET /workspaces/tree", jsonResponse({ privateWorkspace: { id: "p", label: "Mío" }, organizations: [] }));
    await loaders.loadWorkspaceTree();
    expect(count("GET /workspaces/tree")).toBe(2);
    expect(useWorkspaceNavStore.getState().treeLoadFailed).toBe(false);
    expect(useWorkspaceNavStore.getState().tree?.privateWorkspace.id).toBe("p");
  });

  it("runs one tree load at a time", async () => {
    const held = heldReply({ privateWorkspace: { id: "p", label: "Mío" }, organizations: [] });
    backend.on("GET /workspaces/tree", held.reply);
    const first = loaders.loadWorkspaceTree();
    const second = loaders.loadWorkspaceTree();
    held.release();
    await Promise.all([first, second]);
    expect(count("GET /workspaces/tree")).toBe(1);
  });
});
