import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { collection, PRIVATE_ID, serveWorkspace, sidebarTree, storedRequest, TEAM_WS } from "./sidebar/sidebar-test-data";

const session = { token: "tok", user: sessionUser() };
let backend: FakeBackend;

beforeEach(() => {
  resetStores();
  backend = installFakeBackend();
});

const count = (route: string) => backend.routes().filter((entry) => entry === route).length;
const nav = () => useWorkspaceNavStore.getState();

/** Renders the shell with the private workspace used last, so the tree load reopens it. */
function returnToPrivateWorkspace() {
  useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
  const view = renderApp("/workspace", { session, fetch: globalThis.fetch });
  useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
  return view;
}

const sidebar = () => screen.getByRole("complementary");

/** Holds every collection list answer (the sidebar's and the page's) until the returned function is called. */
function holdCollectionLists(body: unknown): () => void {
  const held: (() => void)[] = [];
  backend.on("GET /collections", () => new Promise<Response>((resolve) => held.push(() => resolve(jsonResponse(body)))));
  return () => held.splice(0).forEach((answer) => answer());
}
const rowOf = (name: string) => screen.getByRole("button", { name }).closest("li") as HTMLElement;

describe("WorkspaceShell: first visit and lazy loads", () => {
  it("comes back to the workspace used last, loads its collections and the requests of each expanded one", async () => {
    serveWorkspace(backend, {
      collections: [collection("c3", "Tercera", 2), collection("c1", "Primera", 0), collection("c2", "Segunda", 1)],
      requests: { c1: [storedRequest("r1", "c1", { name: "Listar" })], c3: [storedRequest("r3", "c3", { name: "Crear", method: "POST" })] },
    });
    nav().setExpandedCollectionIds(() => ({ c2: false }));
    returnToPrivateWorkspace();

    expect(await screen.findByRole("button", { name: "GET Listar" })).toBeInTheDocument();
    expect(await screen.findByRole("button", { name: "POST Crear" })).toBeInTheDocument();
    expect(nav().activeWorkspaceId).toBe(PRIVATE_ID);
    const names = within(screen.getByRole("list", { name: "Colecciones" }))
      .getAllByRole("button", { name: /^(Primera|Segunda|Tercera)$/ })
      .map((button) => button.textContent);
    expect(names).toEqual(["Primera", "Segunda", "Tercera"]);
    expect(backend.routes()).toEqual(
      expect.arrayContaining(["GET /workspaces/tree", "GET /collections", "GET /collections/c1/requests", "GET /collections/c3/requests"]),
    );
    expect(count("GET /collections/c2/requests")).toBe(0);
  });

  it("shows the start screen when the workspace used last is gone, and forgets it", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    useAuthSessionStore.setState({ lastActiveWorkspaceId: "ws-gone" });
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await screen.findByRole("heading", { name: "¿Por dónde empezamos?" })).toBeInTheDocument();
    expect(useAuthSessionStore.getState().lastActiveWorkspaceId).toBeNull();
    expect(count("GET /collections")).toBe(0);
  });

  it("loads a collapsed collection's requests when it is expanded, and not again when it is closed and reopened", async () => {
    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: { c1: [storedRequest("r1", "c1")] } });
    nav().setExpandedCollectionIds(() => ({ c1: false }));
    const { user } = returnToPrivateWorkspace();

    await user.click(await screen.findByRole("button", { name: "Expandir colección" }));
    expect(await screen.findByRole("button", { name: "GET r1" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Contraer colección" }));
    await user.click(screen.getByRole("button", { name: "Expandir colección" }));
    expect(screen.getByRole("button", { name: "GET r1" })).toBeInTheDocument();
    expect(count("GET /collections/c1/requests")).toBe(1);
    expect(nav().expandedCollectionIds).toEqual({ c1: true });
  });

  it("selects a collection, a request and a draft from their rows", async () => {
    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: { c1: [storedRequest("r1", "c1", { name: "Listar" })] } });
    useRequestDraftsStore.getState().createDraft("d1", PRIVATE_ID, "c1");
    const { user } = returnToPrivateWorkspace();
    await user.click(await screen.findByRole("button", { name: "Primera" }));
    expect(nav().selectedCollectionId).toBe("c1");
    await user.click(await screen.findByRole("button", { name: "GET Listar" }));
    expect(nav().selectedRequestId).toBe("r1");
    expect(screen.getByRole("button", { name: "GET Listar" })).toHaveAttribute("aria-current", "true");
    await user.click(screen.getByRole("button", { name: "GET Sin título" }));
    expect(nav()).toMatchObject({ activeDraftId: "d1", requestDraftMode: true, selectedRequestId: null });
    // Drafts come before the stored requests, their method defaulting to GET.
    const rows = within(screen.getByRole("list", { name: "Requests" })).getAllByRole("listitem");
    expect(rows.map((row) => row.querySelector("button")?.getAttribute("aria-label"))).toEqual(["GET Sin título", "GET Listar"]);
    // A row is named by its method and name, and described by its state.
    expect(screen.getByRole("button", { name: "GET Sin título" })).toHaveAccessibleDescription("Falta URL");
    expect(screen.getByRole("button", { name: "GET Listar" })).toHaveAccessibleDescription("");
  });

  it("loads another workspace's collections when it is expanded, dropping and reloading the lists shown elsewhere", async () => {
    backend.on("GET /workspaces/tree", jsonResponse(sidebarTree()));
    backend.on("GET /collections", () =>
      jsonResponse({
        collections:
          backend.calls.at(-1)?.headers.get("X-Workspace-Id") === TEAM_WS ? [collection("ct", "Del equipo")] : [collection("c1", "Propia")],
      }),
    );
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [storedRequest("r1", "c1")] }));
    backend.on("GET /collections/ct/requests", jsonResponse({ requests: [storedRequest("rt", "ct")] }));
    nav().setExpandedTeamIds(() => ({ t1: false }));
    const { user } = returnToPrivateWorkspace();
    expect(await screen.findByRole("button", { name: "GET r1" })).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Expandir equipo" }));
    expect(await screen.findByRole("button", { name: "GET rt" })).toBeInTheDocument();
    await waitFor(() => expect(count("GET /collections/c1/requests")).toBe(2));
    expect(screen.getByRole("button", { name: "GET r1" })).toBeInTheDocument();
    expect(nav().activeWorkspaceId).toBe(PRIVATE_ID);
  });

  it("opens a workspace from its button with nothing selected", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user } = renderApp("/workspace", { session, fetch: globalThis.fetch });
    await user.click(await screen.findByRole("button", { name: /Backend/ }));
    expect(nav().activeWorkspaceId).toBe(TEAM_WS);
    expect(await screen.findByText("Sin colecciones")).toBeInTheDocument();
    act(() => nav().selectSidebarCollection(TEAM_WS, "cx"));
    await user.click(screen.getByRole("button", { name: /Backend/ }));
    expect(nav().selectedCollectionId).toBeNull();
  });
});

describe("WorkspaceShell: failures", () => {
  it("shows a failed collection list as failed, not as empty, and loads it again with one click", async () => {
    backend.on("GET /workspaces/tree", jsonResponse(sidebarTree()));
    backend.on("GET /collections", jsonResponse({ error: "Workspace sin acceso" }, 403));
    const { user } = returnToPrivateWorkspace();
    await screen.findByRole("complementary");
    expect(await within(sidebar()).findByRole("alert")).toHaveTextContent("Workspace sin acceso");
    expect(within(sidebar()).getByText("No se pudieron cargar las colecciones")).toBeInTheDocument();
    expect(within(sidebar()).queryByText("Sin colecciones")).not.toBeInTheDocument();

    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: { c1: [] } });
    await user.click(within(sidebar()).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByRole("button", { name: "Primera" })).toBeInTheDocument();
    expect(within(sidebar()).queryByText("No se pudieron cargar las colecciones")).not.toBeInTheDocument();
    // The page's list of the active workspace failed too, and came back with the same click.
    await waitFor(() => expect(within(screen.getByRole("main")).queryByRole("alert")).not.toBeInTheDocument());
  });

  it("shows a failed request list as failed, does not retry it on expanding or clicking, and retries on Reintentar", async () => {
    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: {} });
    backend.on("GET /collections/c1/requests", jsonResponse({}, 500));
    const { user } = returnToPrivateWorkspace();
    expect(await within(screen.getByRole("navigation")).findByText("No se pudieron cargar los requests")).toBeInTheDocument();
    expect(screen.queryByText("Sin requests")).not.toBeInTheDocument();
    expect(within(sidebar()).getByRole("alert")).toHaveTextContent("No se pudieron cargar los requests");
    await user.click(screen.getByRole("button", { name: "Contraer colección" }));
    await user.click(screen.getByRole("button", { name: "Expandir colección" }));
    await user.click(screen.getByRole("button", { name: "Primera" }));
    expect(count("GET /collections/c1/requests")).toBe(1);

    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [] }));
    await user.click(within(rowOf("Primera")).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Sin requests")).toBeInTheDocument();
    expect(count("GET /collections/c1/requests")).toBe(2);
  });

  it("keeps a shown collection list on screen while it reloads", async () => {
    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: { c1: [] } });
    returnToPrivateWorkspace();
    const row = (await screen.findByRole("button", { name: "Primera" })).closest("li");
    const release = holdCollectionLists({ collections: [collection("c1", "Primera"), collection("c2", "Segunda", 1)] });
    act(() => nav().bumpCollectionsReload());
    await waitFor(() => expect(count("GET /collections")).toBeGreaterThanOrEqual(2));
    expect(screen.queryByText("Cargando colecciones…")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Primera" }).closest("li")).toBe(row);
    await act(async () => release());
    expect(await screen.findByRole("button", { name: "Segunda" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Primera" }).closest("li")).toBe(row);
  });

  it("opening the new-collection field while the workspace's collections load asks for them once", async () => {
    backend.on("GET /workspaces/tree", jsonResponse(sidebarTree()));
    const release = holdCollectionLists({ collections: [] });
    const { user } = renderApp("/workspace", { session, fetch: globalThis.fetch });
    await user.click(await screen.findByRole("button", { name: /Backend/ }));
    expect(await screen.findByText("Cargando colecciones…")).toBeInTheDocument();
    const teamRow = screen.getByRole("button", { name: /Backend/ }).parentElement as HTMLElement;
    await user.click(within(teamRow).getByRole("button", { name: "Nueva colección" }));
    expect(screen.getByRole("textbox", { name: "Nombre de la nueva colección" })).toBeInTheDocument();
    await act(async () => release());
    expect(await within(sidebar()).findByText("Sin colecciones")).toBeInTheDocument();
    // One for the sidebar, one for the collection view.
    expect(count("GET /collections")).toBe(2);
  });

  it("shows in the tree area that the tree failed, rather than a load that never ends", async () => {
    backend.on("GET /workspaces/tree", jsonResponse({ error: "Caído" }, 503));
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await within(await screen.findByRole("complementary")).findByRole("alert")).toHaveTextContent("Caído");
    expect(within(sidebar()).getByText("No se pudo cargar el árbol de workspaces")).toBeInTheDocument();
    expect(within(sidebar()).getByRole("button", { name: "Reintentar" })).toBeInTheDocument();
    expect(within(sidebar()).queryByText("Cargando…")).not.toBeInTheDocument();
  });
});

describe("WorkspaceShell: signals of the page", () => {
  async function shownWithOneCollection() {
    serveWorkspace(backend, { collections: [collection("c1", "Primera")], requests: { c1: [storedRequest("r1", "c1")] } });
    const view = returnToPrivateWorkspace();
    expect(await screen.findByRole("button", { name: "GET r1" })).toBeInTheDocument();
    return view;
  }

  it("reloads a collection's requests once per refresh call, two calls in a row included", async () => {
    await shownWithOneCollection();
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [storedRequest("r1", "c1"), storedRequest("r2", "c1", { position: 1 })] }));
    act(() => {
      nav().refreshSidebarRequests(PRIVATE_ID, "c1");
      nav().refreshSidebarRequests(PRIVATE_ID, "c1");
    });
    expect(await screen.findByRole("button", { name: "GET r2" })).toBeInTheDocument();
    await waitFor(() => expect(count("GET /collections/c1/requests")).toBe(3));
  });

  it("reloads the active workspace's collections when the page asks", async () => {
    await shownWithOneCollection();
    backend.on("GET /collections", jsonResponse({ collections: [collection("c1", "Primera"), collection("c2", "Nueva", 1)] }));
    act(() => nav().bumpCollectionsReload());
    expect(await screen.findByRole("button", { name: "Nueva" })).toBeInTheDocument();
  });

  it("reloads the collections of a bulk signal and then clears it, unless a newer one came meanwhile", async () => {
    await shownWithOneCollection();
    backend.on("GET /collections/c1/requests", jsonResponse({ requests: [storedRequest("r9", "c1")] }));
    act(() => nav().refreshSidebarRequestsBulk(PRIVATE_ID, ["c1"]));
    expect(await screen.findByRole("button", { name: "GET r9" })).toBeInTheDocument();
    await waitFor(() => expect(nav().sidebarBulkRefresh).toBeNull());

    let release: () => void = () => {};
    backend.on("GET /collections/c1/requests", () => new Promise<Response>((resolve) => (release = () => resolve(jsonResponse({ requests: [] })))));
    act(() => nav().refreshSidebarRequestsBulk(PRIVATE_ID, ["c1"]));
    await waitFor(() => expect(count("GET /collections/c1/requests")).toBe(3));
    act(() => useWorkspaceNavStore.setState({ sidebarBulkRefreshSeq: nav().sidebarBulkRefreshSeq + 1, sidebarBulkRefresh: { workspaceId: PRIVATE_ID, collectionIds: [] } }));
    await act(async () => release());
    expect(nav().sidebarBulkRefresh).toEqual({ workspaceId: PRIVATE_ID, collectionIds: [] });
  });

  it("leaves a bulk signal alone when the route is gone before the reload ends", async () => {
    const { router } = await shownWithOneCollection();
    let release: () => void = () => {};
    backend.on("GET /collections/c1/requests", () => new Promise<Response>((resolve) => (release = () => resolve(jsonResponse({ requests: [] })))));
    act(() => nav().refreshSidebarRequestsBulk(PRIVATE_ID, ["c1"]));
    await waitFor(() => expect(count("GET /collections/c1/requests")).toBe(2));
    await act(() => router.navigate("/playground"));
    await act(async () => release());
    expect(nav().sidebarBulkRefresh).toEqual({ workspaceId: PRIVATE_ID, collectionIds: ["c1"] });
  });

  it("runs the focus check for the active team workspace's organisation, and nothing without an active workspace", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    await screen.findByRole("heading", { name: "¿Por dónde empezamos?" });
    fireEvent.focus(window);
    expect(count("GET /organizations/o1/version")).toBe(0);

    act(() => nav().setActiveWorkspace(TEAM_WS));
    await screen.findByText("Sin colecciones");
    const before = count("GET /organizations/o1/version");
    backend.on("GET /organizations/o1/version", jsonResponse({ versionHash: "v2" }));
    fireEvent.focus(window);
    await waitFor(() => expect(count("GET /organizations/o1/version")).toBe(before + 1));
    await waitFor(() => expect(nav().orgVersionByOrgId.o1).toBe("v2"));
  });
});

describe("WorkspaceShell: reordering", () => {
  it("moves a collection down with its arrow once the back end answers; the first cannot move up", async () => {
    serveWorkspace(backend, { collections: [collection("c1", "Primera", 0), collection("c2", "Segunda", 1)], requests: { c1: [], c2: [] } });
    let release: () => void = () => {};
    backend.on(
      "PATCH /collections/reorder",
      () =>
        new Promise<Response>(
          (resolve) => (release = () => resolve(jsonResponse({ collections: [collection("c1", "Primera", 1), collection("c2", "Segunda", 0)] }))),
        ),
    );
    const { user } = returnToPrivateWorkspace();
    await screen.findByRole("button", { name: "Segunda" });
    // The arrows are there without the pointer, for the keyboard and screen readers.
    const [firstUp] = screen.getAllByRole("button", { name: "Subir colección" });
    expect(firstUp).toBeDisabled();
    const downs = screen.getAllByRole("button", { name: "Bajar colección" });
    expect(downs.at(-1)).toBeDisabled();
    await user.click(downs[0] as HTMLElement);

    const call = backend.calls.find((entry) => entry.method === "PATCH");
    expect(JSON.parse(String(call?.body))).toEqual({ orderedIds: ["c2", "c1"] });
    const order = () => screen.getAllByRole("button", { name: /^(Primera|Segunda)$/ }).map((button) => button.textContent);
    expect(order()).toEqual(["Primera", "Segunda"]);
    await act(async () => release());
    await waitFor(() => expect(order()).toEqual(["Segunda", "Primera"]));
  });

  it("moves a request up within its collection", async () => {
    serveWorkspace(backend, {
      collections: [collection("c1", "Primera")],
      requests: { c1: [storedRequest("r1", "c1", { position: 0 }), storedRequest("r2", "c1", { position: 1 })] },
    });
    backend.on("PATCH /collections/c1/requests/reorder", jsonResponse({ requests: [storedRequest("r1", "c1", { position: 1 }), storedRequest("r2", "c1", { position: 0 })] }));
    const { user } = returnToPrivateWorkspace();
    await screen.findByRole("button", { name: "GET r2" });
    expect(within(rowOf("GET r2")).getByRole("button", { name: "Eliminar request" })).toHaveAttribute("title", "Eliminar request");
    await user.click(within(rowOf("GET r2")).getByRole("button", { name: "Subir request" }));
    expect(JSON.parse(String(backend.calls.find((entry) => entry.method === "PATCH")?.body))).toEqual({ orderedIds: ["r2", "r1"] });
    await waitFor(() => expect(screen.getAllByRole("button", { name: /^GET r\d$/ }).map((button) => button.textContent)).toEqual(["GET r2", "GET r1"]));
    expect(within(rowOf("GET r2")).getByRole("button", { name: "Subir request" })).toHaveAttribute("title", "Subir en la lista");
  });
});

describe("WorkspaceShell: organisations", () => {
  it("shows an organisation without teams with its note and without a new-collection button", async () => {
    const lonely = { id: "o2", name: "Solitaria", role: "member", ownerUsername: "eva", teams: [] };
    serveWorkspace(backend, { collections: [], requests: {} }, sidebarTree({ organizations: [lonely] }));
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await screen.findByText("Sin equipos donde seas miembro.")).toBeInTheDocument();
    expect(screen.queryByTitle("Nueva colección en un equipo de esta organización")).not.toBeInTheDocument();
    expect(within(sidebar()).getByText(/0 equipos · 0 requests/)).toBeInTheDocument();
  });

  it("collapses and expands an organisation from its chevron or its label, remembering it", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user } = renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await screen.findByRole("button", { name: /Backend/ })).toBeInTheDocument();
    expect(screen.getByTitle("Nueva colección en un equipo de esta organización")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Contraer organización" }));
    expect(screen.queryByRole("button", { name: /Backend/ })).not.toBeInTheDocument();
    expect(nav().expandedOrgIds).toEqual({ o1: false });
    await user.click(screen.getByRole("button", { name: /^Acme/ }));
    expect(screen.getByRole("button", { name: /Backend/ })).toBeInTheDocument();
  });
});

describe("WorkspaceShell: header and footer", () => {
  it("signs out with Salir", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user, location } = renderApp("/workspace", { session, fetch: globalThis.fetch });
    await user.click(await screen.findByRole("button", { name: "Salir" }));
    expect(useAuthSessionStore.getState().token).toBeNull();
    await waitFor(() => expect(location()).toBe("/"));
  });

  it("goes back to the start screen with Vista resumen, which waits for an active workspace", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user } = returnToPrivateWorkspace();
    const overview = await screen.findByRole("button", { name: "Vista resumen" });
    await waitFor(() => expect(overview).toBeEnabled());
    await user.click(overview);
    expect(await screen.findByRole("heading", { name: "¿Por dónde empezamos?" })).toBeInTheDocument();
    expect(overview).toBeDisabled();
  });

  it("opens the organisations from Configuración de Hub, and shows the legend of the dots", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    const { user, location } = renderApp("/workspace", { session, fetch: globalThis.fetch });
    const legend = await screen.findByRole("list", { name: "Leyenda de estado en la lista" });
    expect(legend).toHaveTextContent("Editado");
    expect(legend).toHaveTextContent("Falta URL");
    expect(screen.getByRole("link", { name: "Mi hub" })).toHaveAttribute("href", "/workspace");
    await user.click(screen.getByRole("button", { name: "Configuración de Hub" }));
    await waitFor(() => expect(location()).toBe("/organizations"));
  });

  it("draws the logo for the theme of the root element and follows it", async () => {
    serveWorkspace(backend, { collections: [], requests: {} });
    document.documentElement.classList.add("dark");
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    const logo = await screen.findByRole("img", { name: "Quarn Hub" });
    expect(logo).toHaveAttribute("src", "/branding/logo_512x512_blanco.png");
    expect(logo.closest("a")).toHaveAttribute("title", "Quarn Hub");
    document.documentElement.classList.remove("dark");
    await waitFor(() => expect(logo).toHaveAttribute("src", "/branding/logo_512x512_negro.png"));
    document.documentElement.classList.add("dark");
    await waitFor(() => expect(logo).toHaveAttribute("src", "/branding/logo_512x512_blanco.png"));
  });
});
