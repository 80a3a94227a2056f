import { waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { defaultEditorSnapshot, type EditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { DraftWriteQueue } from "@/shared/request/draft-write-queue";
import { ALL_SAVED, saveAll } from "./save-all";

const snapshot = (fields: Partial<EditorSnapshot>): EditorSnapshot => ({ ...defaultEditorSnapshot(), ...fields });

function addBuffer(requestId: string, fields: Partial<EditorSnapshot>, pendingEdits = true, workspaceId = "w1") {
  useRequestDraftsStore.getState().upsertRequestBuffer({ workspaceId, collectionId: "c1", requestId, snapshot: snapshot(fields), pendingEdits });
}

function addDraft(draftId: string, fields: Partial<EditorSnapshot>, workspaceId = "w1") {
  useRequestDraftsStore.getState().createDraft(draftId, workspaceId, "c1");
  useRequestDraftsStore.getState().updateDraftSnapshot(draftId, snapshot(fields));
}

const created = (id: string) => jsonResponse({ request: { id, collectionId: "c1" } }, 201);
const updated = (id: string) => jsonResponse({ request: { id, collectionId: "c1" } });
const sentBody = (backend: FakeBackend, route: string) => {
  const call = backend.calls.find((entry) => `${entry.method} ${entry.path}` === route);
  return JSON.parse(String(call?.body)) as Record<string, unknown>;
};

let backend: FakeBackend;
let success: ReturnType<typeof vi.spyOn>;
let warning: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  resetStores();
  useEditorStatusStore.getState().reset();
  useAuthSessionStore.getState().setSession("tok", null);
  backend = installFakeBackend();
  success = vi.spyOn(toast, "success");
  warning = vi.spyOn(toast, "warning");
});
afterEach(() => vi.restoreAllMocks());

describe("saveAll", () => {
  it("does nothing without a session", async () => {
    useAuthSessionStore.getState().clearSession();
    addBuffer("r1", { url: "https://x.test" });
    expect(await saveAll()).toEqual({ saved: 0 });
    expect(backend.calls).toHaveLength(0);
  });

  it("reports success with nothing to save", async () => {
    await saveAll();
    expect(success).toHaveBeenCalledWith(ALL_SAVED);
    expect(backend.calls).toHaveLength(0);
  });

  it("drops clean buffers instead of writing them back", async () => {
    addBuffer("r1", { url: "https://x.test" }, false);
    addBuffer("r2", { url: "https://y.test" }, false);
    await saveAll();
    expect(backend.calls).toHaveLength(0);
    expect(useRequestDraftsStore.getState().requestBuffers).toEqual([]);
    expect(success).toHaveBeenCalledWith(ALL_SAVED);
  });

  it("warns about URL-less items without sending anything", async () => {
    addBuffer("r1", { url: " " });
    addDraft("d1", { url: "" });
    await saveAll();
    expect(backend.calls).toHaveLength(0);
    expect(warning).toHaveBeenCalledWith("⚠️ Se guardaron 0 requests, pero 2 requieren atención (faltan campos).");
  });

  it("saves edited buffers and drafts of every workspace, each under its own workspace, placeholders as typed", async () => {
    addBuffer("r1", { url: "{{base}}/a", headerRows: [{ key: "X", value: "1", enabled: false }] }, true, "w1");
    addDraft("d1", { url: "https://new.test", draftTitle: "Nuevo" }, "w2");
    backend.on("PATCH /collections/c1/requests/r1", updated("r1"));
    backend.on("POST /collections/c1/requests", created("n1"));
    const bulk = vi.spyOn(useWorkspaceNavStore.getState(), "refreshSidebarRequestsBulk");
    useEditorStatusStore.getState().setDirtyForKey("draft:d1", true);

    expect(await saveAll()).toEqual({ saved: 2 });

    expect(backend.routes()).toEqual(["PATCH /collections/c1/requests/r1", "POST /collections/c1/requests"]);
    expect(backend.calls.map((call) => call.headers.get("X-Workspace-Id"))).toEqual(["w1", "w2"]);
    const patch = sentBody(backend, "PATCH /collections/c1/requests/r1");
    expect(patch).toMatchObject({ url: "{{base}}/a", headers: [{ key: "X", value: "1", active: false }] });
    expect(patch).not.toHaveProperty("environmentId");
    expect(sentBody(backend, "POST /collections/c1/requests")).toMatchObject({ name: "Nuevo" });
    expect(useRequestDraftsStore.getState()).toMatchObject({ drafts: [], requestBuffers: [] });
    expect(useEditorStatusStore.getState().dirtyRequests).toMatchObject({ "draft:d1": false, n1: false, r1: false });
    expect(bulk.mock.calls).toEqual([["w1", ["c1"]], ["w2", ["c1"]]]);
    expect(success).toHaveBeenCalledWith(ALL_SAVED);
  });

  it("settles every call on its own and counts what failed", async () => {
    addBuffer("r1", { url: "https://a.test" });
    addBuffer("r2", { url: "https://b.test" });
    addDraft("d1", { url: "https://c.test" });
    addDraft("d2", { url: "https://d.test" });
    backend.failOn("PATCH /collections/c1/requests/r1");
    backend.on("PATCH /collections/c1/requests/r2", updated("r2"));
    let posts = 0;
    backend.on("POST /collections/c1/requests", () => (++posts === 1 ? created("n1") : jsonResponse({ error: "x" }, 500)));

    expect(await saveAll()).toEqual({ saved: 2 });

    const { drafts, requestBuffers } = useRequestDraftsStore.getState();
    expect(requestBuffers.map((buffer) => buffer.requestId)).toEqual(["r1"]);
    expect(drafts).toHaveLength(1);
    expect(warning).toHaveBeenCalledWith("⚠️ Guardado parcial: 2 de 4 se guardaron en el servidor. Revisa la red o vuelve a intentar.");

    // The next run sends only what is left: the created draft is not created again.
    backend.on("PATCH /collections/c1/requests/r1", updated("r1"));
    backend.on("POST /collections/c1/requests", created("n2"));
    backend.calls.length = 0;
    expect(await saveAll()).toEqual({ saved: 2 });
    expect(backend.routes()).toEqual(["PATCH /collections/c1/requests/r1", "POST /collections/c1/requests"]);
  });

  it("leaves a draft whose creation is still under way to the run that sent it", async () => {
    addDraft("d1", { url: "https://c.test" });
    let answer: (response: Response) => void = () => {};
    backend.on("POST /collections/c1/requests", () => new Promise<Response>((resolve) => (answer = resolve)));
    const first = saveAll();
    await waitFor(() => expect(backend.calls).toHaveLength(1));
    await saveAll();
    answer(created("n1"));
    await first;
    expect(backend.calls).toHaveLength(1);
  });

  it("moves the editor from the saved open draft to its stored request", async () => {
    const nav = useWorkspaceNavStore.getState();
    nav.startNewRequestDraft("w1", "c1");
    const openDraftId = useWorkspaceNavStore.getState().activeDraftId!;
    useRequestDraftsStore.getState().updateDraftSnapshot(openDraftId, snapshot({ url: "https://open.test" }));
    addDraft("other", { url: "https://other.test" });
    let posts = 0;
    backend.on("POST /collections/c1/requests", () => created(++posts === 1 ? "n1" : "n2"));

    expect(await saveAll()).toEqual({ saved: 2 });

    const sent = backend.calls.map((call) => JSON.parse(String(call.body)) as { url: string });
    const openRequestId = sent[0]?.url === "https://open.test" ? "n1" : "n2";
    expect(useWorkspaceNavStore.getState()).toMatchObject({
      activeWorkspaceId: "w1",
      selectedCollectionId: "c1",
      selectedRequestId: openRequestId,
      requestDraftMode: false,
      activeDraftId: null,
    });
    expect(useRequestDraftsStore.getState().drafts).toEqual([]);
  });

  it("shows the open draft as the request it became, and keeps what was typed into it while the run was on its way", async () => {
    useWorkspaceNavStore.getState().startNewRequestDraft("w1", "c1");
    const draftId = useWorkspaceNavStore.getState().activeDraftId!;
    useRequestDraftsStore.getState().updateDraftSnapshot(draftId, snapshot({ url: "https://open.test", draftTitle: "Abierto" }));
    const record = { id: "n1", collectionId: "c1", name: "Abierto", method: "GET", url: "https://open.test", headers: [], queryParams: [] };
    backend.on("POST /collections/c1/requests", () => {
      // A keystroke after the run read the draft, still waiting for its write when the answer comes.
      const queue = new DraftWriteQueue((id, typed) => useRequestDraftsStore.getState().updateDraftSnapshot(id, typed));
      queue.schedule(draftId, snapshot({ url: "https://open.test/v2", draftTitle: "Abierto" }));
      return jsonResponse({ request: record }, 201);
    });
    const opened = vi.fn();

    expect(await saveAll(undefined, opened)).toEqual({ saved: 1 });

    expect(sentBody(backend, "POST /collections/c1/requests")).toMatchObject({ url: "https://open.test" });
    expect(opened).toHaveBeenCalledWith(expect.objectContaining({ id: "n1", url: "https://open.test" }));
    expect(useRequestDraftsStore.getState().getRequestBuffer("n1")).toMatchObject({
      pendingEdits: true,
      collectionId: "c1",
      snapshot: { url: "https://open.test/v2", draftTitle: "Abierto" },
    });
  });

  it("keeps the selection when the saved draft is not the one in the editor", async () => {
    useWorkspaceNavStore.getState().selectSidebarRequest("w1", "c1", "r9");
    addDraft("d1", { url: "https://c.test" });
    backend.on("POST /collections/c1/requests", created("n1"));

    await saveAll();

    expect(useWorkspaceNavStore.getState()).toMatchObject({ selectedRequestId: "r9", requestDraftMode: false, activeDraftId: null });
  });

  it("first writes a draft whose last edit still waits for its write", async () => {
    addDraft("d1", { url: "" });
    const queue = new DraftWriteQueue((draftId, typed) => useRequestDraftsStore.getState().updateDraftSnapshot(draftId, typed));
    queue.schedule("d1", snapshot({ url: "https://typed.test" }));
    backend.on("POST /collections/c1/requests", created("n1"));
    expect(await saveAll()).toEqual({ saved: 1 });
    expect(sentBody(backend, "POST /collections/c1/requests")).toMatchObject({ url: "https://typed.test" });
  });

  it("runs the sync reaction once for any number of 404 answers", async () => {
    addBuffer("r1", { url: "https://a.test" });
    addBuffer("r2", { url: "https://b.test" });
    useWorkspaceNavStore.getState().setSelectedCollection("c1");
    const reloads = useWorkspaceNavStore.getState().collectionsReloadSeq;
    await saveAll();
    expect(useWorkspaceNavStore.getState().selectedCollectionId).toBeNull();
    expect(useWorkspaceNavStore.getState().collectionsReloadSeq).toBe(reloads + 1);
    expect(warning).toHaveBeenCalledWith("⚠️ Guardado parcial: 0 de 2 se guardaron en el servidor. Revisa la red o vuelve a intentar.");
  });

  it("counts a saved run with URL-less leftovers as pending", async () => {
    addBuffer("r1", { url: "https://a.test" });
    addDraft("d1", { url: "" });
    backend.on("PATCH /collections/c1/requests/r1", updated("r1"));
    await saveAll();
    expect(warning).toHaveBeenCalledWith("⚠️ Se guardaron 1 request(s); quedan 1 pendientes (sin URL o sin persistir).");
  });

  it("shows and dismisses the progress notification when asked", async () => {
    const loading = vi.spyOn(toast, "loading").mockReturnValue("progress");
    const dismiss = vi.spyOn(toast, "dismiss");
    await saveAll({ showProgressToast: true });
    expect(loading).toHaveBeenCalledWith("Guardando todos los cambios…");
    expect(dismiss).toHaveBeenCalledWith("progress");
  });
});
