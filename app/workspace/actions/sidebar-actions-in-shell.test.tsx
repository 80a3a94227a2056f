import { screen, waitFor, within } from "@testing-library/react";
import { toast } from "sonner";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { collection, PRIVATE_ID, serveWorkspace, sidebarTree, storedRequest } from "@/app/workspace/sidebar/sidebar-test-data";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

let backend: FakeBackend;

beforeEach(() => {
  resetStores();
  toast.dismiss();
  backend = installFakeBackend();
});

/** The shell with the private workspace used last, so the tree load reopens it. */
function openPrivateWorkspace() {
  useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
  const view = renderApp("/workspace", { session: { token: "tok", user: sessionUser() }, fetch: globalThis.fetch });
  useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
  return view;
}

const collectionRow = (name: string) => screen.getByRole("button", { name }).closest("li") as HTMLElement;

describe("the sidebar actions in the workspace shell", () => {
  it("moves a request from its row's menu and both collections show the result", async () => {
    const login = storedRequest("r1", "c1", { name: "Login" });
    const users = storedRequest("r5", "c2", { name: "Usuarios" });
    serveWorkspace(backend, { collections: [collection("c1", "Auth", 0), collection("c2", "Admin", 1)], requests: { c1: [login], c2: [users] } });
    const { user } = openPrivateWorkspace();
    await screen.findByRole("button", { name: "GET Login" });

    backend.on("POST /collections/c2/requests", jsonResponse({ request: { ...login, id: "r8", collectionId: "c2" } }, 201));
    backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ ok: true }));
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [] }));
    backend.on("GET /collections/c2/requests", jsonResponse({ requests: [users, { ...login, id: "r8", collectionId: "c2" }] }));
    await user.pointer({ keys: "[MouseRight]", target: screen.getByRole("button", { name: "GET Login" }) });
    const menu = screen.getByRole("menu");
    await user.click(within(menu).getByRole("menuitem", { name: "Mover a…" }));
    await user.click(within(menu).getByRole("menuitem", { name: "Admin" }));

    expect(await screen.findByText("Request movido")).toBeInTheDocument();
    expect(await within(collectionRow("Admin")).findByRole("button", { name: "GET Login" })).toBeInTheDocument();
    expect(within(collectionRow("Auth")).getByText("Sin requests")).toBeInTheDocument();
    // The moved row, in its new collection, has the focus.
    await waitFor(() => expect(within(collectionRow("Admin")).getByRole("button", { name: "GET Login" })).toHaveFocus());
  });

  it.each([
    { name: "the next row", deleted: "r1", focused: "GET Perfil" },
    { name: "the row before when the last one goes", deleted: "r2", focused: "GET Login" },
  ])("gives the focus to $name after a deletion", async ({ deleted, focused }) => {
    const rows = [storedRequest("r1", "c1", { name: "Login" }), storedRequest("r2", "c1", { name: "Perfil", position: 1 })];
    serveWorkspace(backend, { collections: [collection("c1", "Auth", 0)], requests: { c1: rows } });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const { user } = openPrivateWorkspace();
    await screen.findByRole("button", { name: "GET Perfil" });
    backend.on(`DELETE /collections/c1/requests/${deleted}`, jsonResponse({ ok: true }));
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: rows.filter((row) => row.id !== deleted) }));
    const row = screen.getAllByRole("button", { name: "Eliminar request" })[deleted === "r1" ? 0 : 1]!;
    await user.click(row);
    await waitFor(() => expect(screen.getAllByRole("button", { name: "Eliminar request" })).toHaveLength(1));
    await waitFor(() => expect(screen.getByRole("button", { name: focused })).toHaveFocus());
    vi.restoreAllMocks();
  });

  it("creates a collection from the private workspace's + and shows it once the list reloads, ready for a first save", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user } = openPrivateWorkspace();
    await screen.findByText("Sin colecciones");

    backend.on("POST /collections", jsonResponse({ collection: { id: "c9", name: "Pagos" } }, 201));
    backend.on("GET /collections", jsonResponse({ collections: [collection("c9", "Pagos")] }));
    backend.on("GET /collections/c9/requests", jsonResponse({ requests: [] }));
    backend.on("GET /collections/c9", jsonResponse({ collection: { ...collection("c9", "Pagos"), variables: {}, environments: [] } }));
    await user.click(screen.getAllByRole("button", { name: "Nueva colección" })[0]!);
    await user.type(screen.getByRole("textbox", { name: "Nombre de la nueva colección" }), "Pagos{Enter}");

    expect(await screen.findByRole("button", { name: "Pagos" })).toBeInTheDocument();
    expect(screen.queryByRole("textbox", { name: "Nombre de la nueva colección" })).not.toBeInTheDocument();
    // The field went away with the focus in it: the new row has it.
    await waitFor(() => expect(screen.getByRole("button", { name: "Pagos" })).toHaveFocus());

    // The collection view's list learnt of it too: a request drafted in it can be saved at once.
    await user.click(within(collectionRow("Pagos")).getByRole("button", { name: "Crear nuevo request en esta colección" }));
    expect(await screen.findByRole("button", { name: "Guardar" }, { timeout: 5000 })).toBeEnabled();
    // One reload each for the sidebar and the view, on top of their first loads.
    expect(backend.routes().filter((route) => route === "GET /collections")).toHaveLength(4);
  });

  it("deletes a team from its menu and the reloaded tree no longer lists it", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user } = openPrivateWorkspace();
    const team = await screen.findByRole("button", { name: /Backend/ });

    backend.on("DELETE /teams/t1", jsonResponse({ ok: true }));
    const organization = sidebarTree().organizations[0] as Record<string, unknown>;
    backend.on("GET /workspaces/tree", jsonResponse(sidebarTree({ organizations: [{ ...organization, teams: [], teamsCount: 0 }] })));
    await user.pointer({ keys: "[MouseRight]", target: team });
    await user.click(screen.getByRole("menuitem", { name: "Eliminar Equipo" }));
    const dialog = screen.getByRole("dialog", { name: "Eliminar equipo" });
    await user.type(within(dialog).getByLabelText("Confirmación"), "Backend");
    await user.click(within(dialog).getByRole("button", { name: "Eliminar equipo" }));

    expect(await screen.findByText("Sin equipos donde seas miembro.")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(backend.routes().filter((route) => route === "GET /workspaces/tree")).toHaveLength(2);
  });
});
