import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import type { StoredRequest, SavedRequestEvent } from "@/shared/request/request-types";
import { useRequestEditor } from "@/shared/request/use-request-editor";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { SavePanel } from "@/ui/workspace/save/save-panel";
import { SaveSplitButton } from "@/ui/workspace/save/save-split-button";
import { beginSaveAllRun, endSaveAllRun } from "./save-notices";
import { useRequestSaving } from "./use-request-saving";

const stored: StoredRequest = {
  id: "r1",
  collectionId: "c1",
  name: "Users",
  method: "POST",
  url: "{{base}}/users",
  headers: [{ key: "X-Off", value: "{{h}}", active: false }],
  queryParams: [],
  body: { mode: "raw", content: '{"a":"{{v}}"}', meta: { rawSubtype: "json" } },
  auth: { type: "bearer", config: { token: "{{token}}" } },
};

const options = [
  { id: "c1", name: "Uno" },
  { id: "c2", name: "Dos" },
];

interface HarnessProps {
  loadedRequest?: StoredRequest | null;
  draftSessionId?: string | null;
  environments?: Record<string, string>;
  defaultSaveCollectionId?: string | null;
  onSavedRequest?: (event: SavedRequestEvent) => void;
}

function Harness({ loadedRequest = stored, draftSessionId = null, environments = {}, defaultSaveCollectionId = null, onSavedRequest }: HarnessProps) {
  const emptyDraftInitial = draftSessionId !== null;
  const editor = useRequestEditor({ loadedRequest, emptyDraftInitial, draftSessionId, workspaceId: "w1", navSelectedCollectionId: "c1" });
  const saving = useRequestSaving({
    editor,
    loadedRequest,
    token: "tok",
    workspaceId: "w1",
    collectionOptions: options,
    getActiveEnvironmentId: (collectionId) => environments[collectionId] ?? null,
    navSelectedRequestId: loadedRequest?.id ?? null,
    navSelectedCollectionId: "c1",
    defaultSaveCollectionId,
    emptyDraftInitial,
    draftSessionId,
    onSavedRequest,
  });
  const { state, update } = editor;
  return (
    <>
      <label>
        Título
        <input value={state.titleText} onChange={(event) => update({ titleText: event.target.value })} onBlur={() => void saving.renameRequest()} />
      </label>
      <label>
        Method
        <select value={state.method} onChange={(event) => update({ method: event.target.value })}>
          {["GET", "POST", "HEAD"].map((method) => (
            <option key={method}>{method}</option>
          ))}
        </select>
      </label>
      <label>
        Body
        <textarea value={state.body} onChange={(event) => update({ body: event.target.value })} />
      </label>
      <SaveSplitButton saving={saving} />
      <SavePanel saving={saving} collectionOptions={options} />
    </>
  );
}

const panelButton = (name: string) =>
  within(screen.getByRole("region", { name: "Guardar Request" })).getByRole("button", { name });

let backend: FakeBackend;
const sent = (index = 0) => JSON.parse(String(backend.calls[index]?.body)) as Record<string, unknown>;

beforeEach(() => {
  resetStores();
  useEditorStatusStore.getState().reset();
  backend = installFakeBackend();
});
afterEach(() => vi.restoreAllMocks());

describe("the save panel", () => {
  it.each([
    { preferred: "c2", target: "c2" },
    { preferred: "gone", target: "c1" },
    { preferred: null, target: "c1" },
  ])("targets $target when $preferred is preferred", async ({ preferred, target }) => {
    const user = userEvent.setup();
    render(<Harness defaultSaveCollectionId={preferred} />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(screen.getByLabelText("Colección")).toHaveValue(target);
  });

  it("closes on Cancelar and opens again in normal mode", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Más opciones de guardado" }));
    await user.click(screen.getByRole("menuitem", { name: "Guardar como copia" }));
    await user.click(panelButton("Cancelar"));
    expect(screen.queryByRole("region", { name: "Guardar Request" })).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(panelButton("Actualizar")).toBeEnabled();
  });

  it("blocks the save while the name is blank", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.clear(screen.getByLabelText("Nombre"));
    expect(panelButton("Actualizar")).toBeDisabled();
  });

  it("closes the split menu on a press outside it", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Más opciones de guardado" }));
    expect(screen.getByRole("button", { name: "Más opciones de guardado" })).toHaveAttribute("aria-expanded", "true");
    await user.click(screen.getByLabelText("Título"));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });
});

describe("the single save", () => {
  it("updates the selected request in place, storing every text as typed", async () => {
    const user = userEvent.setup();
    const success = vi.spyOn(toast, "success");
    const onSavedRequest = vi.fn();
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1", collectionId: "c1" } }));
    render(<Harness onSavedRequest={onSavedRequest} />);

    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(screen.getByLabelText("Nombre")).toHaveValue("Users");
    await user.click(panelButton("Actualizar"));

    await waitFor(() =>
      expect(onSavedRequest).toHaveBeenCalledWith({
        collectionId: "c1",
        requestId: "r1",
        workspaceId: "w1",
        mode: "updated",
        stored: expect.objectContaining({ id: "r1", collectionId: "c1" }),
      }),
    );
    expect(sent()).toEqual({
      name: "Users",
      method: "POST",
      url: "{{base}}/users",
      headers: [{ key: "X-Off", value: "{{h}}", active: false }],
      queryParams: [],
      body: { mode: "raw", content: '{"a":"{{v}}"}', meta: { rawSubtype: "json" } },
      auth: { type: "bearer", config: { token: "{{token}}" } },
      environmentId: null,
    });
    expect(backend.calls[0]?.headers.get("X-Workspace-Id")).toBe("w1");
    expect(success).toHaveBeenCalledWith("Request actualizado");
    expect(useRequestDraftsStore.getState().getRequestBuffer("r1")).toBeUndefined();
    expect(screen.queryByRole("region", { name: "Guardar Request" })).not.toBeInTheDocument();
  });

  it("saves a copy from the split menu into the chosen collection with its active environment", async () => {
    const user = userEvent.setup();
    const success = vi.spyOn(toast, "success");
    const onSavedRequest = vi.fn();
    backend.on("POST /collections/c2/requests", jsonResponse({ request: { id: "n1", collectionId: "c2" } }, 201));
    render(<Harness onSavedRequest={onSavedRequest} environments={{ c2: "e2" }} />);

    await user.click(screen.getByRole("button", { name: "Más opciones de guardado" }));
    await user.click(screen.getByRole("menuitem", { name: "Guardar como copia" }));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(screen.getByLabelText("Nombre")).toHaveValue("Users (copia)");
    await user.selectOptions(screen.getByLabelText("Colección"), "c2");
    await user.click(panelButton("Guardar copia"));

    await waitFor(() =>
      expect(onSavedRequest).toHaveBeenCalledWith({
        collectionId: "c2",
        requestId: "n1",
        workspaceId: "w1",
        mode: "copied",
        stored: expect.objectContaining({ id: "n1", collectionId: "c2" }),
      }),
    );
    expect(sent()).toMatchObject({ name: "Users (copia)", environmentId: "e2" });
    expect(success).toHaveBeenCalledWith("Copia guardada");
  });

  it("creates a new request when the target is another collection", async () => {
    const user = userEvent.setup();
    const onSavedRequest = vi.fn();
    backend.on("POST /collections/c2/requests", jsonResponse({ request: { id: "n2" } }, 201));
    render(<Harness onSavedRequest={onSavedRequest} />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.selectOptions(screen.getByLabelText("Colección"), "c2");
    await user.click(panelButton("Guardar"));
    await waitFor(() => expect(onSavedRequest).toHaveBeenCalledWith(expect.objectContaining({ mode: "created", requestId: "n2" })));
  });

  it("stores the empty body for HEAD", async () => {
    const user = userEvent.setup();
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1" } }));
    render(<Harness />);
    await user.selectOptions(screen.getByLabelText("Method"), "HEAD");
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(panelButton("Actualizar"));
    await waitFor(() => expect(backend.calls).toHaveLength(1));
    expect(sent().body).toEqual({ mode: "none", content: "", meta: {} });
  });

  it("refuses a raw JSON body that does not parse, sending nothing", async () => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    render(<Harness />);
    fireEvent.change(screen.getByLabelText("Body"), { target: { value: "{" } });
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(panelButton("Actualizar"));
    expect(error).toHaveBeenCalledWith("Revisa el Body (JSON / GraphQL variables).");
    expect(backend.calls).toHaveLength(0);
  });

  // "ñ" is two bytes: the limit is on the bytes sent, not on the characters typed.
  it.each([
    { name: "over the back end's limit is refused without sending it", characters: 5 * 1024 * 1024 + 1, calls: 0 },
    { name: "under the limit in characters and bytes is sent", characters: 4 * 1024 * 1024, calls: 1 },
  ])("a save whose JSON is $name", async ({ characters, calls }) => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1" } }));
    render(<Harness />);
    fireEvent.change(screen.getByLabelText("Body"), { target: { value: `"${"ñ".repeat(characters)}"` } });
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(panelButton("Actualizar"));
    if (calls === 0) await waitFor(() => expect(error).toHaveBeenCalledWith("El cuerpo de la petición es demasiado grande"));
    else await waitFor(() => expect(screen.queryByRole("region", { name: "Guardar Request" })).not.toBeInTheDocument());
    expect(backend.calls).toHaveLength(calls);
  });

  it.each([
    { name: "a 404 runs the sync reaction", reply: () => jsonResponse({ error: "Request no encontrado" }, 404), message: "Request no encontrado", syncs: true },
    { name: "a status without error text", reply: () => new Response("oops", { status: 500 }), message: "No se pudo guardar", syncs: false },
  ])("keeps the panel open when $name", async ({ reply, message, syncs }) => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    backend.on("PATCH /collections/c1/requests/r1", reply);
    const reloads = useWorkspaceNavStore.getState().collectionsReloadSeq;
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(panelButton("Actualizar"));
    await waitFor(() => expect(error).toHaveBeenCalledWith(message));
    expect(useWorkspaceNavStore.getState().collectionsReloadSeq).toBe(reloads + (syncs ? 1 : 0));
    expect(screen.getByRole("region", { name: "Guardar Request" })).toBeInTheDocument();
  });

  it("reports a network failure with its message", async () => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    backend.failOn("PATCH /collections/c1/requests/r1");
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(panelButton("Actualizar"));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Failed to fetch"));
    expect(screen.getByRole("button", { name: "Actualizar" })).toBeEnabled();
  });

  it("rejects a created answer without an id", async () => {
    const user = userEvent.setup();
    const error = vi.spyOn(toast, "error");
    backend.on("POST /collections/c2/requests", jsonResponse({}, 201));
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.selectOptions(screen.getByLabelText("Colección"), "c2");
    await user.click(panelButton("Guardar"));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Respuesta inválida del servidor"));
  });

  it("turns a saved draft into a request and forgets the draft", async () => {
    const user = userEvent.setup();
    useRequestDraftsStore.getState().createDraft("d1", "w1", "c1");
    useEditorStatusStore.getState().setDirtyForKey("draft:d1", true);
    backend.on("POST /collections/c1/requests", jsonResponse({ request: { id: "n3" } }, 201));
    const onSavedRequest = vi.fn();
    render(<Harness loadedRequest={null} draftSessionId="d1" onSavedRequest={onSavedRequest} />);
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    expect(screen.getByLabelText("Nombre")).toHaveValue("Sin título");
    await user.click(panelButton("Guardar"));
    await waitFor(() => expect(onSavedRequest).toHaveBeenCalledWith(expect.objectContaining({ mode: "created", requestId: "n3" })));
    expect(useRequestDraftsStore.getState().getDraft("d1")).toBeUndefined();
    expect(useEditorStatusStore.getState().dirtyRequests["draft:d1"]).toBe(false);
  });

  it("stays silent while a save-all runs", async () => {
    const user = userEvent.setup();
    const success = vi.spyOn(toast, "success");
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1" } }));
    render(<Harness />);
    beginSaveAllRun();
    try {
      await user.click(screen.getByRole("button", { name: "Guardar" }));
      await user.click(panelButton("Actualizar"));
      await waitFor(() => expect(backend.calls).toHaveLength(1));
    } finally {
      endSaveAllRun();
    }
    expect(success).not.toHaveBeenCalled();
  });
});

describe("the keyboard save", () => {
  it("saves the selected request in place without the panel; Shift means save-all instead", async () => {
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1" } }));
    render(<Harness />);
    fireEvent.keyDown(window, { key: "S", ctrlKey: true, shiftKey: true });
    expect(backend.calls).toHaveLength(0);
    const notCancelled = fireEvent.keyDown(window, { key: "s", metaKey: true });
    expect(notCancelled).toBe(false);
    await waitFor(() => expect(backend.routes()).toEqual(["PATCH /collections/c1/requests/r1"]));
    expect(screen.queryByRole("region", { name: "Guardar Request" })).not.toBeInTheDocument();
  });

  it("turns an open copy panel into a normal one with the stored name", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.click(screen.getByRole("button", { name: "Más opciones de guardado" }));
    await user.click(screen.getByRole("menuitem", { name: "Guardar como copia" }));
    act(() => void fireEvent.keyDown(window, { key: "s", ctrlKey: true }));
    expect(screen.getByLabelText("Nombre")).toHaveValue("Users");
    expect(screen.getByRole("button", { name: "Actualizar" })).toBeInTheDocument();
    expect(backend.calls).toHaveLength(0);
  });

  it("opens the panel for a draft", () => {
    useRequestDraftsStore.getState().createDraft("d1", "w1", "c1");
    render(<Harness loadedRequest={null} draftSessionId="d1" />);
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    expect(screen.getByRole("region", { name: "Guardar Request" })).toBeInTheDocument();
  });
});

describe("the rename", () => {
  it.each([
    { name: "the same name", typed: "Users" },
    { name: "a blank name", typed: "   " },
  ])("sends nothing for $name", async ({ typed }) => {
    render(<Harness />);
    const title = screen.getByLabelText("Título");
    fireEvent.change(title, { target: { value: typed } });
    fireEvent.blur(title);
    await act(async () => {});
    expect(backend.calls).toHaveLength(0);
  });

  it("sends only the new name and reports the renamed request", async () => {
    const success = vi.spyOn(toast, "success");
    const onSavedRequest = vi.fn();
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1", collectionId: "c1" } }));
    render(<Harness onSavedRequest={onSavedRequest} />);
    const title = screen.getByLabelText("Título");
    fireEvent.change(title, { target: { value: " Usuarios " } });
    fireEvent.blur(title);
    await waitFor(() => expect(onSavedRequest).toHaveBeenCalledWith({ collectionId: "c1", requestId: "r1", workspaceId: "w1", mode: "updated" }));
    expect(sent()).toEqual({ name: "Usuarios" });
    expect(success).toHaveBeenCalledWith("Nombre actualizado");
  });

  it("sends one rename for a commit repeated in the same moment", async () => {
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: { id: "r1", collectionId: "c1" } }));
    render(<Harness />);
    const title = screen.getByLabelText("Título");
    fireEvent.change(title, { target: { value: "Otro" } });
    fireEvent.blur(title);
    fireEvent.blur(title);
    await waitFor(() => expect(backend.calls).toHaveLength(1));
    await act(async () => {});
    expect(backend.calls).toHaveLength(1);
  });

  it.each([
    { name: "an error status", arrange: () => backend.on("PATCH /collections/c1/requests/r1", jsonResponse({}, 500)), message: "No se pudo actualizar el nombre" },
    { name: "a network failure", arrange: () => backend.failOn("PATCH /collections/c1/requests/r1"), message: "Failed to fetch" },
  ])("reports $name and keeps the typed name", async ({ arrange, message }) => {
    const error = vi.spyOn(toast, "error");
    arrange();
    render(<Harness />);
    const title = screen.getByLabelText("Título");
    fireEvent.change(title, { target: { value: "Otro" } });
    fireEvent.blur(title);
    await waitFor(() => expect(error).toHaveBeenCalledWith(message));
    expect(title).toHaveValue("Otro");
  });

  it("names a draft locally", async () => {
    useRequestDraftsStore.getState().createDraft("d1", "w1", "c1");
    render(<Harness loadedRequest={null} draftSessionId="d1" />);
    const title = screen.getByLabelText("Título");
    fireEvent.change(title, { target: { value: " Borrador " } });
    fireEvent.blur(title);
    await waitFor(() => expect(useRequestDraftsStore.getState().getDraft("d1")?.snapshot.draftTitle).toBe("Borrador"));
    expect(backend.calls).toHaveLength(0);
  });
});
