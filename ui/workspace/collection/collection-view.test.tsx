import { screen, waitFor, within } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { act } from "react";
import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { triggerSaveAll } from "@/ui/save-all-registry";

const tree = { privateWorkspace: { id: "ws1", label: "Mi espacio" }, organizations: [] };
const collection = {
  id: "c1",
  name: "API pública",
  variables: { host: "base" },
  environments: [{ id: "e1", name: "dev", variables: { host: "dev" } }],
};

let backend: FakeBackend;

beforeEach(() => {
  resetStores();
  backend = installFakeBackend();
  backend.on("GET /workspaces/tree", jsonResponse(tree));
  backend.on("GET /collections", jsonResponse({ collections: [{ id: "c1", name: "API pública" }] }));
  backend.on("GET /collections/c1", jsonResponse({ collection }));
  backend.on("GET /collections/c1/requests", jsonResponse({ requests: [] }));
});

/** The workspace page with the private workspace active and, when given, a collection selected. */
async function openWorkspace(collectionId: string | null) {
  useAuthSessionStore.getState().setLastActiveWorkspaceId("ws1");
  const view = renderApp("/workspace", { session: { token: "tok", user: sessionUser() }, fetch: globalThis.fetch });
  await screen.findByRole("heading", { level: 1 });
  if (collectionId) act(() => useWorkspaceNavStore.getState().selectSidebarCollection("ws1", collectionId));
  return view;
}

/** The layer has the focus, and twelve Tabs, some with Shift, never take it out. */
async function expectFocusHeldIn(user: ReturnType<typeof renderApp>["user"], layer: HTMLElement) {
  await waitFor(() => expect(layer).toContainElement(document.activeElement as HTMLElement));
  for (let step = 0; step < 12; step += 1) {
    await user.tab({ shift: step % 3 === 2 });
    expect(layer).toContainElement(document.activeElement as HTMLElement);
  }
}

describe("CollectionView", () => {
  it("without a collection asks for one and keeps its buttons off", async () => {
    await openWorkspace(null);
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Selecciona una colección en el panel");
    expect(screen.getByText(/Elige una colección para usar variables/)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Guardar todo" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Ajustes de colección" })).toBeDisabled();
  });

  it("shows the loaded collection with its environments and stores the choice per collection", async () => {
    const { user } = await openWorkspace("c1");
    expect(await screen.findByRole("heading", { level: 1, name: "API pública" })).toBeInTheDocument();
    const select = screen.getByRole("combobox", { name: "Ambiente" });
    expect(within(select).getAllByRole("option").map((option) => option.textContent)).toEqual(["Solo variables base", "dev"]);

    await user.selectOptions(select, "e1");
    expect(useWorkspaceNavStore.getState().activeEnvironmentByCollectionId.c1).toBe("e1");
    await user.selectOptions(select, "");
    expect(useWorkspaceNavStore.getState().activeEnvironmentByCollectionId.c1).toBeNull();
    expect(screen.getByRole("heading", { name: "Selecciona un request" })).toBeInTheDocument();
  });

  it("starts a draft from the prompt", async () => {
    const { user } = await openWorkspace("c1");
    await user.click(await screen.findByRole("button", { name: "➕ Crear nuevo Request" }));
    expect(useWorkspaceNavStore.getState()).toMatchObject({ requestDraftMode: true, selectedCollectionId: "c1" });
  });

  it("opens the settings on a new sidebar signal only, and closes them with Escape or the backdrop", async () => {
    act(() => useCollectionSettingsSignals.getState().bumpOpenCollectionSettings());
    const { user } = await openWorkspace("c1");
    await screen.findByRole("heading", { level: 1, name: "API pública" });
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();

    act(() => useCollectionSettingsSignals.getState().bumpOpenCollectionSettings());
    const panel = screen.getByRole("dialog", { name: "Ajustes de colección" });
    expect(panel).toHaveAccessibleDescription("API pública · variables base y ambientes");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Ajustes de colección" }));
    // Outside the dialog, so hidden from screen readers while it is open; a press on it still closes.
    await user.click(screen.getByLabelText("Cerrar panel"));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("holds the focus in the settings panel and gives it back to the button that opened it", async () => {
    const { user } = await openWorkspace("c1");
    await screen.findByRole("heading", { level: 1, name: "API pública" });
    const opener = screen.getByRole("button", { name: "Ajustes de colección" });
    await user.click(opener);
    await expectFocusHeldIn(user, screen.getByRole("dialog", { name: "Ajustes de colección" }));
    await user.keyboard("{Escape}");
    await waitFor(() => expect(opener).toHaveFocus());
  });

  it("closes only the delete confirmation on Escape when it stands over the settings panel", async () => {
    const { user } = await openWorkspace("c1");
    await screen.findByRole("heading", { level: 1, name: "API pública" });
    await user.click(screen.getByRole("button", { name: "Ajustes de colección" }));
    const deleteButton = screen.getByRole("button", { name: "Eliminar colección" });
    await user.click(deleteButton);
    await expectFocusHeldIn(user, screen.getByRole("dialog", { name: "¿Estás seguro?" }));

    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "¿Estás seguro?" })).not.toBeInTheDocument();
    expect(screen.getByRole("dialog", { name: "Ajustes de colección" })).toBeInTheDocument();
    await waitFor(() => expect(deleteButton).toHaveFocus());
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("opens the delete confirmation on the sidebar's signal", async () => {
    await openWorkspace("c1");
    await screen.findByRole("heading", { level: 1, name: "API pública" });
    act(() => useCollectionSettingsSignals.getState().bumpRequestDeleteCollection());
    const dialog = screen.getByRole("dialog", { name: "¿Estás seguro?" });
    expect(dialog).toHaveTextContent("Se eliminará la colección API pública y todos sus requests guardados.");
    expect(backend.routes()).not.toContain("DELETE /collections/c1");
  });
});

describe("save-all from the view", () => {
  const storedRequest = { id: "r1", collectionId: "c1", name: "Uno", method: "GET", url: "https://x.test", headers: [], queryParams: [] };

  beforeEach(() => {
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: storedRequest }));
    backend.on("PATCH /collections/c1/requests/r1", jsonResponse({ request: storedRequest }));
    useRequestDraftsStore.getState().upsertRequestBuffer({
      workspaceId: "ws1",
      collectionId: "c1",
      requestId: "r1",
      snapshot: { ...defaultEditorSnapshot(), url: "https://changed.test", draftTitle: "Uno" },
      pendingEdits: true,
    });
  });

  const requestFetches = () => backend.routes().filter((route) => route === "GET /collections/c1/requests/r1").length;

  it("saves the edited buffer and fetches the open request again", async () => {
    await openWorkspace(null);
    act(() => useWorkspaceNavStore.getState().selectSidebarRequest("ws1", "c1", "r1"));
    await waitFor(() => expect(requestFetches()).toBe(1));

    act(() => triggerSaveAll());

    await waitFor(() => expect(requestFetches()).toBe(2));
    expect(backend.routes()).toContain("PATCH /collections/c1/requests/r1");
  });

  /** A reply that waits until the test lets it go. */
  const heldReply = (body: unknown, status = 200) => {
    let release = () => {};
    const answered = new Promise<void>((resolve) => (release = resolve));
    return { reply: async () => (await answered, jsonResponse(body, status)), release };
  };

  const savedRecord = {
    id: "r9",
    collectionId: "c1",
    name: "Sin título",
    method: "GET",
    url: "https://api.test/primera",
    headers: [],
    queryParams: [],
    body: { mode: "none", content: "", meta: {} },
    auth: { type: "none", config: {} },
  };

  it.each([
    ["while the save is on its way", "save"],
    ["after the save, while the new request is fetched", "fetch"],
  ] as const)("keeps what is typed into a draft's first save %s", async (_when, typedDuring) => {
    const create = heldReply({ request: savedRecord }, 201);
    const fetchSaved = heldReply({ request: savedRecord });
    backend.on("POST /collections/c1/requests", create.reply);
    backend.on("GET /collections/c1/requests/r9", fetchSaved.reply);
    const { user } = await openWorkspace("c1");
    await user.click(await screen.findByRole("button", { name: "➕ Crear nuevo Request" }));
    const url = screen.getByLabelText("URL");
    await user.clear(url);
    await user.type(url, "https://api.test/primera");
    await user.click(screen.getByRole("button", { name: "Guardar" }));
    await user.click(within(screen.getByRole("region", { name: "Guardar Request" })).getByRole("button", { name: "Guardar" }));
    await waitFor(() => expect(backend.routes()).toContain("POST /collections/c1/requests"));

    if (typedDuring === "save") await user.type(screen.getByLabelText("URL"), "/v2");
    create.release();
    await waitFor(() => expect(useWorkspaceNavStore.getState().selectedRequestId).toBe("r9"));
    if (typedDuring === "fetch") await user.type(screen.getByLabelText("URL"), "/v2");
    fetchSaved.release();
    await waitFor(() => expect(backend.routes()).toContain("GET /collections/c1/requests/r9"));
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));

    expect(screen.getByLabelText("URL")).toHaveValue("https://api.test/primera/v2");
    await waitFor(() => expect(useRequestDraftsStore.getState().getRequestBuffer("r9")).toMatchObject({ pendingEdits: true }));
    expect(useRequestDraftsStore.getState().getRequestBuffer("r9")?.snapshot.url).toBe("https://api.test/primera/v2");
  });

  it("leaves the save-all slot empty once the view is gone", async () => {
    const { unmount } = await openWorkspace(null);
    unmount();
    triggerSaveAll();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(backend.routes()).not.toContain("PATCH /collections/c1/requests/r1");
  });
});
