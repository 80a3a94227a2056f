import { toast } from "sonner";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import {
  fetchCollection,
  fetchCollectionRequest,
  fetchCollections,
  removeCollection,
  saveCollectionEnvironments,
} from "./collections-api";
import { forgetCollectionWork } from "./forget-collection-work";

vi.mock("sonner", () => ({ toast: vi.fn() }));

const scope = { token: "tok", workspaceId: "ws1" };

beforeEach(() => {
  resetStores();
  vi.mocked(toast).mockClear();
});

describe("collection calls", () => {
  it("reads the list in the answer's order and sends the session and the workspace", async () => {
    const backend = installFakeBackend();
    backend.on("GET /collections", jsonResponse({ collections: [{ id: "b", name: "B", position: 2 }, { id: "a", name: "A" }, { name: "no id" }] }));
    expect(await fetchCollections(scope)).toEqual({ ok: true, value: [{ id: "b", name: "B", position: 2 }, { id: "a", name: "A" }] });
    expect(backend.calls[0]?.headers.get("Authorization")).toBe("Bearer tok");
    expect(backend.calls[0]?.headers.get("X-Workspace-Id")).toBe("ws1");
  });

  it("reads absent variables and environments as empty", async () => {
    const backend = installFakeBackend();
    backend.on("GET /collections/c1", jsonResponse({ collection: { id: "c1", name: "C" } }));
    expect(await fetchCollection(scope, "c1")).toEqual({
      ok: true,
      value: { id: "c1", name: "C", tags: [], variables: {}, environments: [] },
    });
  });

  it("reads a detail answer without a collection as none", async () => {
    const backend = installFakeBackend();
    backend.on("GET /collections/c1", new Response("not json", { status: 200 }));
    expect(await fetchCollection(scope, "c1")).toEqual({ ok: true, value: null });
  });

  it("on 404 shows the sync notice and clears the selection before answering with the error text", async () => {
    const backend = installFakeBackend();
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ error: "Request no encontrado" }, 404));
    useWorkspaceNavStore.getState().selectSidebarRequest("ws1", "c1", "r1");

    expect(await fetchCollectionRequest(scope, "c1", "r1")).toEqual({ ok: false, message: "Request no encontrado" });
    expect(toast).toHaveBeenCalledWith("Sincronizando: los datos han sido actualizados por otro miembro");
    expect(useWorkspaceNavStore.getState()).toMatchObject({ selectedCollectionId: null, selectedRequestId: null });
  });

  it.each([
    ["an error status without a body", (backend: ReturnType<typeof installFakeBackend>) => backend.on("DELETE /collections/c1", new Response(null, { status: 500 }))],
    ["a network failure", (backend: ReturnType<typeof installFakeBackend>) => backend.failOn("DELETE /collections/c1")],
  ])("falls back to the fixed text for %s, without the sync notice", async (_case, arrange) => {
    arrange(installFakeBackend());
    expect(await removeCollection(scope, "c1")).toEqual({ ok: false, message: "No se pudo eliminar la colección" });
    expect(toast).not.toHaveBeenCalled();
  });

  it("sends the environments as the JSON body of a PATCH", async () => {
    const backend = installFakeBackend();
    backend.on("PATCH /collections/c1", jsonResponse({ collection: { id: "c1" } }));
    await saveCollectionEnvironments(scope, "c1", [{ id: "e1", name: "dev", variables: { a: 1 } }, { name: "new", variables: {} }]);
    expect(JSON.parse(String(backend.calls[0]?.body))).toEqual({
      environments: [{ id: "e1", name: "dev", variables: { a: 1 } }, { name: "new", variables: {} }],
    });
    expect(backend.calls[0]?.headers.get("Content-Type")).toBe("application/json");
  });
});

describe("forgetCollectionWork", () => {
  it("removes the collection's drafts, buffers and flags and keeps the other collections' work", () => {
    const drafts = useRequestDraftsStore.getState();
    drafts.createDraft("d1", "ws1", "gone");
    drafts.createDraft("d2", "ws1", "kept");
    drafts.upsertRequestBuffer({ workspaceId: "ws1", collectionId: "gone", requestId: "r1", snapshot: defaultEditorSnapshot(), pendingEdits: true });
    drafts.upsertRequestBuffer({ workspaceId: "ws1", collectionId: "kept", requestId: "r2", snapshot: defaultEditorSnapshot(), pendingEdits: true });
    const status = useEditorStatusStore.getState();
    for (const key of ["draft:d1", "r1", "r2"]) status.setDirtyForKey(key, true);

    forgetCollectionWork("gone");

    const after = useRequestDraftsStore.getState();
    expect(after.drafts.map((draft) => draft.id)).toEqual(["d2"]);
    expect(after.requestBuffers.map((buffer) => buffer.requestId)).toEqual(["r2"]);
    expect(useEditorStatusStore.getState().dirtyRequests).toEqual({ "draft:d1": false, r1: false, r2: true });
  });
});
