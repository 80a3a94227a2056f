import { waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { createCollectionViewStore } from "./collection-view-store";

vi.mock("sonner", () => ({ toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), warning: vi.fn() }) }));

const collection = {
  id: "c1",
  name: "API",
  variables: { host: "base" },
  environments: [
    { id: "e1", name: "dev", variables: { host: "dev" } },
    { id: "e2", name: "prod", variables: {} },
  ],
};

let backend: FakeBackend;

beforeEach(() => {
  resetStores();
  vi.clearAllMocks();
  backend = installFakeBackend();
  useAuthSessionStore.getState().setSession("tok", null);
  useWorkspaceNavStore.getState().selectSidebarCollection("ws1", "c1");
  backend.on("GET /collections", jsonResponse({ collections: [{ id: "c1", name: "API" }] }));
  backend.on("GET /collections/c1", jsonResponse({ collection }));
  backend.on("PATCH /collections/c1", jsonResponse({ collection }));
});

async function loadedStore() {
  const store = createCollectionViewStore();
  await store.getState().loadCollection();
  return store;
}

const sentBody = (route: string) => {
  const call = backend.calls.find((entry) => `${entry.method} ${entry.path}` === route);
  return JSON.parse(String(call?.body)) as unknown;
};

describe("loadCollection", () => {
  it("fills the settings texts from the collection and resets a vanished environment choice", async () => {
    useWorkspaceNavStore.getState().setActiveEnvironment("c1", "gone");
    const store = await loadedStore();
    expect(store.getState()).toMatchObject({
      activeCollection: { id: "c1" },
      baseVariablesText: '{\n  "host": "base"\n}',
      collectionLoading: false,
    });
    expect(store.getState().environmentRows.map((row) => [row.clientKey, row.serverId, row.name])).toEqual([
      ["e1", "e1", "dev"],
      ["e2", "e2", "prod"],
    ]);
    expect(useWorkspaceNavStore.getState().activeEnvironmentByCollectionId.c1).toBeNull();
  });

  it("drops an answer that arrives after the selection moved to another collection", async () => {
    let answer: (response: Response) => void = () => {};
    backend.on("GET /collections/c1", () => new Promise<Response>((resolve) => (answer = resolve)));
    const store = createCollectionViewStore();
    const pending = store.getState().loadCollection();
    await waitFor(() => expect(backend.routes()).toContain("GET /collections/c1"));
    useWorkspaceNavStore.getState().selectSidebarCollection("ws1", "c2");
    answer(jsonResponse({ collection }));
    await pending;
    expect(store.getState().activeCollection).toBeNull();
  });

  it("on failure shows the error text and keeps no collection", async () => {
    backend.on("GET /collections/c1", jsonResponse({}, 500));
    const store = await loadedStore();
    expect(store.getState()).toMatchObject({ activeCollection: null, errorText: "No se pudo cargar la colección", collectionLoading: false });
  });
});

describe("fetchOpenRequest", () => {
  const storedRequest = { id: "r1", collectionId: "c1", name: "Uno", method: "GET", url: "https://x", headers: [], queryParams: [] };

  it("waits for the selected collection, then loads the selected request", async () => {
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: storedRequest }));
    useWorkspaceNavStore.getState().selectSidebarRequest("ws1", "c1", "r1");
    const store = createCollectionViewStore();
    store.getState().fetchOpenRequest();
    expect(backend.routes()).not.toContain("GET /collections/c1/requests/r1");

    await store.getState().loadCollection();
    store.getState().fetchOpenRequest();
    await waitFor(() => expect(store.getState().openRequest).toMatchObject({ id: "r1", name: "Uno" }));
  });

  it("drops an answer once its inputs changed", async () => {
    let answer: (response: Response) => void = () => {};
    backend.on("GET /collections/c1/requests/r1", () => new Promise<Response>((resolve) => (answer = resolve)));
    useWorkspaceNavStore.getState().selectSidebarRequest("ws1", "c1", "r1");
    const store = await loadedStore();
    const drop = store.getState().fetchOpenRequest();
    await waitFor(() => expect(backend.routes()).toContain("GET /collections/c1/requests/r1"));
    drop();
    answer(jsonResponse({ request: storedRequest }));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store.getState().openRequest).toBeNull();
  });
});

describe("saveEnvironments", () => {
  it("sends the whole list: removed rows gone, added rows without id, names trimmed", async () => {
    const store = await loadedStore();
    const actions = store.getState();
    actions.removeEnvironmentRow("e2");
    actions.addEnvironmentRow();
    const added = store.getState().environmentRows[1];
    actions.updateEnvironmentRow(added?.clientKey ?? "", { name: "  staging  ", variablesJson: "" });
    await store.getState().saveEnvironments();

    expect(sentBody("PATCH /collections/c1")).toEqual({
      environments: [
        { id: "e1", name: "dev", variables: { host: "dev" } },
        { name: "staging", variables: {} },
      ],
    });
    expect(toast.success).toHaveBeenCalledWith("Ambientes guardados");
    expect(store.getState().savingEnvironments).toBe(false);
  });

  it("stops before any call at a row that is not JSON, naming the row as typed", async () => {
    const store = await loadedStore();
    store.getState().updateEnvironmentRow("e2", { name: " prod ", variablesJson: "{ nope" });
    await store.getState().saveEnvironments();
    expect(toast.error).toHaveBeenCalledWith('JSON inválido en ambiente " prod "');
    expect(store.getState().errorText).toBe('JSON inválido en ambiente " prod "');
    expect(backend.routes()).not.toContain("PATCH /collections/c1");
  });
});

describe("saveBaseVariables", () => {
  it.each([
    ["text", '{"host":"x"}', { variables: { host: "x" } }],
    ["empty text as {}", "", { variables: {} }],
  ])("sends the parsed %s", async (_case, text, body) => {
    const store = await loadedStore();
    store.getState().setBaseVariablesText(text);
    await store.getState().saveBaseVariables();
    expect(sentBody("PATCH /collections/c1")).toEqual(body);
    expect(toast.success).toHaveBeenCalledWith("Variables base guardadas");
  });

  it("warns with the back end's text when the save fails and keeps the typed text", async () => {
    backend.on("PATCH /collections/c1", jsonResponse({ error: "Sin permiso" }, 403));
    const store = await loadedStore();
    store.getState().setBaseVariablesText('{"a":1}');
    await store.getState().saveBaseVariables();
    expect(toast.warning).toHaveBeenCalledWith("Sin permiso");
    expect(store.getState()).toMatchObject({ errorText: "Sin permiso", baseVariablesText: '{"a":1}', savingBaseVariables: false });
  });
});

describe("keeping the collection list current", () => {
  const listLoads = () => backend.routes().filter((route) => route === "GET /collections").length;

  it("loads the list again once per raised reload counter", async () => {
    const store = createCollectionViewStore();
    const seq = useWorkspaceNavStore.getState().collectionsReloadSeq;
    await store.getState().followCollectionsReload(seq);
    expect(listLoads()).toBe(0);
    useWorkspaceNavStore.getState().bumpCollectionsReload();
    await store.getState().followCollectionsReload(seq + 1);
    await store.getState().followCollectionsReload(seq + 1);
    expect(listLoads()).toBe(1);
    expect(store.getState().collections).toEqual([{ id: "c1", name: "API" }]);
  });

  it("loads the list again when the selected collection is not in it, once per collection", async () => {
    const store = createCollectionViewStore();
    await store.getState().loadCollections();
    store.getState().reloadForMissingSelection();
    expect(listLoads()).toBe(1);

    backend.on("GET /collections", jsonResponse({ collections: [{ id: "c1", name: "API" }, { id: "c2", name: "Nueva" }] }));
    useWorkspaceNavStore.getState().selectSidebarCollection("ws1", "c2");
    store.getState().reloadForMissingSelection();
    await waitFor(() => expect(store.getState().collections.map((entry) => entry.id)).toEqual(["c1", "c2"]));

    useWorkspaceNavStore.getState().selectSidebarCollection("ws1", "gone");
    store.getState().reloadForMissingSelection();
    await waitFor(() => expect(listLoads()).toBe(3));
    store.getState().reloadForMissingSelection();
    expect(listLoads()).toBe(3);
  });
});

describe("deleteCollection", () => {
  it("clears the selection, the expansion entry and the collection's local work, and reloads", async () => {
    backend.on("DELETE /collections/c1", new Response(null, { status: 204 }));
    useRequestDraftsStore.getState().createDraft("d1", "ws1", "c1");
    useWorkspaceNavStore.getState().setExpandedCollectionIds(() => ({ c1: false, c9: true }));
    const reloadsBefore = useWorkspaceNavStore.getState().collectionsReloadSeq;
    const store = await loadedStore();
    store.getState().setSettingsOpen(true);
    store.getState().setDeleteConfirmOpen(true);

    await store.getState().deleteCollection();

    const nav = useWorkspaceNavStore.getState();
    expect(nav.selectedCollectionId).toBeNull();
    expect(nav.expandedCollectionIds).toEqual({ c9: true });
    expect(nav.collectionsReloadSeq).toBe(reloadsBefore + 1);
    expect(useRequestDraftsStore.getState().drafts).toEqual([]);
    expect(store.getState()).toMatchObject({ settingsOpen: false, deleteConfirmOpen: false, deleting: false });
    expect(toast.success).toHaveBeenCalledWith("Colección eliminada");
    expect(backend.routes().at(-1)).toBe("GET /collections");
  });
});

describe("onRequestSaved", () => {
  it("after a draft becomes a request: removes the draft, selects the request and fetches it again", async () => {
    useWorkspaceNavStore.getState().startNewRequestDraft("ws1", "c1");
    const draftId = useWorkspaceNavStore.getState().activeDraftId;
    const store = await loadedStore();

    await store.getState().onRequestSaved({ collectionId: "c1", requestId: "r9", workspaceId: "ws1", mode: "created" });

    expect(useRequestDraftsStore.getState().getDraft(draftId ?? "")).toBeUndefined();
    expect(useWorkspaceNavStore.getState()).toMatchObject({ selectedRequestId: "r9", requestDraftMode: false });
    expect(useWorkspaceNavStore.getState().sidebarRequestsRefreshTarget).toEqual({ workspaceId: "ws1", collectionId: "c1" });
    expect(store.getState().requestReloadCounter).toBe(1);
  });
});
