import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider, useLocation } from "react-router";
import { toast } from "sonner";
import { loadFrameServices } from "@/app/frame/use-frame-services";
import RootLayout from "@/app/layout";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore, type SidebarRefreshTarget } from "@/shared/stores/workspace-nav-store";
import type { OrgRole, TreeOrganization, TreeTeam } from "@/shared/stores/workspace-tree";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { NewCollectionField } from "./new-collection-field";
import { TeamDeletionDialog } from "./team-deletion-dialog";
import { useSidebarActions, type SidebarActionsHost } from "./use-sidebar-actions";

const PRIVATE = "ws1";
const TEAM_WS = "ws-core";
const login: StoredRequest = { id: "r1", collectionId: "c1", name: "Login", method: "POST", url: "/login", headers: [], queryParams: [] };
const collectionsByWorkspace: Record<string, CollectionSummary[]> = {
  [PRIVATE]: [
    { id: "c1", name: "API" },
    { id: "c3", name: "Pagos" },
    { id: "c2", name: "Admin" },
  ],
  [TEAM_WS]: [{ id: "k1", name: "Compartida" }],
};

const core: TreeTeam = { id: "t1", name: "Core", workspaceId: TEAM_WS };
const web: TreeTeam = { id: "t2", name: "Web", workspaceId: "ws-web" };

function organization(role: OrgRole): TreeOrganization {
  return {
    id: "o/1",
    name: "Acme",
    role,
    ownerUsername: "bea",
    teamsCount: 2,
    requestsCount: 0,
    teams: [core, web],
  };
}

function fakeHost(loaded: string[] = []) {
  return {
    setErrorLine: vi.fn<(text: string | null) => void>(),
    loadWorkspaceTree: vi.fn(async () => {}),
    loadWorkspaceCollections: vi.fn(async (_workspaceId: string) => {}),
    joinWorkspaceCollections: vi.fn(async (_workspaceId: string) => {}),
    collectionsKnown: vi.fn((workspaceId: string) => loaded.includes(workspaceId)),
    collectionsOf: vi.fn((workspaceId: string) => collectionsByWorkspace[workspaceId] ?? []),
    forgetWorkspaceLists: vi.fn<(workspaceId: string) => void>(),
  } satisfies SidebarActionsHost;
}

/** Stands in for the tree: one element per place the sidebar wires an action to. */
function Sidebar({ host, role, onOuterContextMenu }: { host: SidebarActionsHost; role: OrgRole; onOuterContextMenu: () => void }) {
  const actions = useSidebarActions(host);
  const org = organization(role);
  const location = useLocation();
  return (
    <div onContextMenu={onOuterContextMenu}>
      <output aria-label="Ruta">{`${location.pathname}${location.search}`}</output>
      <button type="button" onClick={() => actions.openNewCollectionFieldForPrivate(PRIVATE)}>
        + privado
      </button>
      <button type="button" onClick={() => actions.openNewCollectionFieldForOrganization(org)}>
        + organización
      </button>
      <button type="button" onClick={() => actions.openNewCollectionFieldForTeam(web)}>
        + equipo
      </button>
      <span onContextMenu={(event) => actions.openOrganizationMenu(event, org)}>Acme</span>
      <button type="button" onContextMenu={(event) => actions.openTeamMenu(event, org, core)}>
        Core
      </button>
      <span onContextMenu={(event) => actions.openCollectionMenu(event, PRIVATE, { id: "c1", name: "API" })}>API</span>
      <span onContextMenu={(event) => actions.openRequestMenu(event, PRIVATE, "c1", login)}>Login</span>
      <span onContextMenu={(event) => actions.openRequestMenu(event, TEAM_WS, "k1", { ...login, collectionId: "k1" })}>
        Solo
      </span>
      <button type="button" onClick={() => void actions.deleteRequest(PRIVATE, "c1", "r1")}>
        Eliminar request
      </button>
      <button type="button" onClick={() => actions.dismissDraft("d1")}>
        Cerrar borrador
      </button>
      {[PRIVATE, TEAM_WS, "ws-web"].map((workspaceId) => (
        <section key={workspaceId} aria-label={`Colecciones de ${workspaceId}`}>
          <NewCollectionField workspaceId={workspaceId} state={actions.newCollection} />
        </section>
      ))}
      <TeamDeletionDialog {...actions.teamDialog} />
    </div>
  );
}

let backend: FakeBackend;

// The frame's menu host arrives after the first paint; the menus need it from the first test on.
beforeAll(async () => {
  await loadFrameServices();
});

function renderSidebar({ role = "owner" as OrgRole, loaded = [] as string[], token = "tok" as string | null } = {}) {
  const host = fakeHost(loaded);
  const onOuterContextMenu = vi.fn();
  if (token) useAuthSessionStore.getState().setSession(token, null);
  const router = createMemoryRouter(
    [
      {
        element: <RootLayout />,
        children: [{ path: "*", element: <Sidebar host={host} role={role} onOuterContextMenu={onOuterContextMenu} /> }],
      },
    ],
    { initialEntries: ["/workspace"] },
  );
  const user = userEvent.setup();
  render(<RouterProvider router={router} />);
  return { host, user, onOuterContextMenu };
}

async function openMenuOf(user: ReturnType<typeof userEvent.setup>, text: string) {
  await user.pointer({ keys: "[MouseRight]", target: screen.getByText(text) });
  return screen.getByRole("menu");
}

const menuEntries = (menu: HTMLElement) =>
  within(menu)
    .getAllByRole("menuitem")
    .map((entry) => ({
      text: entry.textContent,
      disabled: entry.getAttribute("aria-disabled") === "true",
      hint: entry.getAttribute("title"),
    }));

const nav = () => useWorkspaceNavStore.getState();

/** Every refresh target the store announced, in order. */
function recordRefreshes(): SidebarRefreshTarget[] {
  const targets: SidebarRefreshTarget[] = [];
  useWorkspaceNavStore.subscribe((state, previous) => {
    if (state.sidebarRequestsRefreshTrigger !== previous.sidebarRequestsRefreshTrigger && state.sidebarRequestsRefreshTarget) {
      targets.push(state.sidebarRequestsRefreshTarget);
    }
  });
  return targets;
}

function storeBuffer(requestId: string, collectionId: string, pendingEdits: boolean, url = "/editado") {
  useRequestDraftsStore.getState().upsertRequestBuffer({
    workspaceId: PRIVATE,
    collectionId,
    requestId,
    snapshot: { ...defaultEditorSnapshot(), url },
    pendingEdits,
  });
}

beforeEach(() => {
  resetStores();
  toast.dismiss();
  backend = installFakeBackend();
  vi.spyOn(window, "confirm").mockReturnValue(true);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("organisation and team menus", () => {
  it.each([
    {
      role: "owner" as const,
      organizationEntries: [
        { text: "Cambiar nombre", disabled: false, hint: null },
        { text: "Gestionar Miembros", disabled: false, hint: null },
      ],
      teamEntries: [
        { text: "Nueva Colección", disabled: false, hint: null },
        { text: "Configuración de Equipo", disabled: false, hint: null },
        { text: "Eliminar Equipo", disabled: false, hint: null },
      ],
    },
    {
      role: "member" as const,
      organizationEntries: [
        {
          text: "Cambiar nombreSolo el dueño de la organización puede renombrarla.",
          disabled: true,
          hint: "Solo el dueño de la organización puede renombrarla.",
        },
        { text: "Gestionar Miembros", disabled: false, hint: null },
      ],
      teamEntries: [
        { text: "Nueva Colección", disabled: false, hint: null },
        { text: "Configuración de Equipo", disabled: false, hint: null },
        {
          text: "Eliminar EquipoSolo el dueño de la organización puede eliminar equipos.",
          disabled: true,
          hint: "Solo el dueño de la organización puede eliminar equipos.",
        },
      ],
    },
  ])("an $role sees the entries it may use", async ({ role, organizationEntries, teamEntries }) => {
    const { user } = renderSidebar({ role });
    expect(menuEntries(await openMenuOf(user, "Acme"))).toEqual(organizationEntries);
    expect(menuEntries(await openMenuOf(user, "Core"))).toEqual(teamEntries);
  });

  it("open without a session, at the pointer, in place of any outer handler", async () => {
    const { user, onOuterContextMenu } = renderSidebar({ token: null });
    await user.pointer({ keys: "[MouseRight]", target: screen.getByText("Acme"), coords: { clientX: 140, clientY: 90 } });
    expect(screen.getByRole("menu")).toHaveStyle({ left: "140px", top: "90px" });
    expect(onOuterContextMenu).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    await openMenuOf(user, "Core");
    expect(screen.getByRole("menuitem", { name: "Eliminar Equipo" })).toBeInTheDocument();
  });

  it.each(["Cambiar nombre", "Gestionar Miembros"])("%s leads to the organisation's page", async (label) => {
    const { user } = renderSidebar();
    await user.click(within(await openMenuOf(user, "Acme")).getByRole("menuitem", { name: label }));
    expect(screen.getByRole("status", { name: "Ruta" })).toHaveTextContent("/organizations?org=o%2F1");
  });

  it("Configuración de Equipo leads to the organisation's page", async () => {
    const { user } = renderSidebar({ role: "member" });
    await user.click(within(await openMenuOf(user, "Core")).getByRole("menuitem", { name: "Configuración de Equipo" }));
    expect(screen.getByRole("status", { name: "Ruta" })).toHaveTextContent("/organizations?org=o%2F1");
  });

  it("a member's disabled entry does nothing", async () => {
    const { user } = renderSidebar({ role: "member" });
    await user.click(within(await openMenuOf(user, "Core")).getByRole("menuitem", { name: /Eliminar Equipo/ }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });
});

describe("the new-collection field", () => {
  const fieldOf = (workspaceId: string) =>
    within(screen.getByRole("region", { name: `Colecciones de ${workspaceId}` })).queryByRole("textbox", {
      name: "Nombre de la nueva colección",
    });

  it.each([
    {
      opener: "the private +",
      open: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole("button", { name: "+ privado" })),
      workspaceId: PRIVATE,
      expanded: () => ({ private: nav().privateSidebarExpanded, orgs: nav().expandedOrgIds, teams: nav().expandedTeamIds }),
      expected: { private: true, orgs: {}, teams: {} },
    },
    {
      opener: "the organisation's + with no team active",
      open: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole("button", { name: "+ organización" })),
      workspaceId: TEAM_WS,
      expanded: () => ({ private: nav().privateSidebarExpanded, orgs: nav().expandedOrgIds, teams: nav().expandedTeamIds }),
      expected: { private: false, orgs: { "o/1": true }, teams: { t1: false } },
    },
    {
      opener: "the team's +",
      open: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole("button", { name: "+ equipo" })),
      workspaceId: "ws-web",
      expanded: () => ({ private: nav().privateSidebarExpanded, orgs: nav().expandedOrgIds, teams: nav().expandedTeamIds }),
      expected: { private: false, orgs: { "o/1": false }, teams: { t2: true } },
    },
    {
      opener: "the team menu's Nueva Colección",
      open: async (user: ReturnType<typeof userEvent.setup>) =>
        user.click(within(await openMenuOf(user, "Core")).getByRole("menuitem", { name: "Nueva Colección" })),
      workspaceId: TEAM_WS,
      expanded: () => ({ private: nav().privateSidebarExpanded, orgs: nav().expandedOrgIds, teams: nav().expandedTeamIds }),
      expected: { private: false, orgs: { "o/1": true }, teams: { t1: true } },
    },
  ])("$opener activates its workspace with nothing selected, loads it and shows the field", async ({ open, workspaceId, expanded, expected }) => {
    act(() => {
      nav().setPrivateSidebarExpanded(false);
      nav().setExpandedOrgIds(() => ({ "o/1": false }));
      nav().setExpandedTeamIds(() => ({ t1: false }));
      nav().selectSidebarRequest("ws-other", "c5", "r5");
    });
    const { user, host } = renderSidebar();
    await open(user);
    expect(nav()).toMatchObject({ activeWorkspaceId: workspaceId, selectedCollectionId: null, selectedRequestId: null });
    expect(host.loadWorkspaceCollections).toHaveBeenCalledWith(workspaceId);
    expect(fieldOf(workspaceId)).toHaveFocus();
    expect(fieldOf(workspaceId)).toHaveAttribute("placeholder", "Nombre de la colección");
    const state = expanded();
    expect(state.private).toBe(expected.private);
    expect(state.orgs).toMatchObject(expected.orgs);
    expect(state.teams).toMatchObject(expected.teams);
  });

  it("does not load collections already loaded, and follows the active team for an organisation", async () => {
    act(() => nav().setActiveWorkspace("ws-web"));
    const { user, host } = renderSidebar({ loaded: ["ws-web"] });
    await user.click(screen.getByRole("button", { name: "+ organización" }));
    expect(host.loadWorkspaceCollections).not.toHaveBeenCalled();
    expect(fieldOf("ws-web")).toBeInTheDocument();
  });

  it("refuses a blank name without a call and keeps the field open", async () => {
    const { user, host } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    await user.type(fieldOf(PRIVATE)!, "   {Enter}");
    expect(host.setErrorLine).toHaveBeenCalledWith("El nombre de la colección es obligatorio");
    expect(backend.routes()).not.toContain("POST /collections");
    expect(fieldOf(PRIVATE)).toHaveValue("   ");
  });

  it("creates the collection, raises the collections reload, waits for it with a spinner, then closes and forgets the name", async () => {
    let finishReload: () => void = () => {};
    backend.on("POST /collections", jsonResponse({ collection: { id: "c9" } }, 201));
    const { user, host } = renderSidebar({ loaded: [PRIVATE] });
    host.joinWorkspaceCollections.mockImplementation(() => new Promise<void>((resolve) => (finishReload = resolve)));
    const reloadsBefore = nav().collectionsReloadSeq;
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    await user.type(fieldOf(PRIVATE)!, "  Pagos  ");
    await user.click(screen.getByRole("button", { name: "Crear" }));

    expect(backend.calls.find((call) => call.method === "POST")).toMatchObject({ path: "/collections" });
    expect(JSON.parse(String(backend.calls.at(-1)?.body))).toEqual({ name: "Pagos" });
    expect(backend.calls.at(-1)?.headers.get("X-Workspace-Id")).toBe(PRIVATE);
    await waitFor(() => expect(host.joinWorkspaceCollections).toHaveBeenCalledWith(PRIVATE));
    // The collection view's list learns of the new collection through the same counter.
    expect(nav().collectionsReloadSeq).toBe(reloadsBefore + 1);
    expect(screen.getByRole("button", { name: "Creando…" })).toBeDisabled();
    await act(async () => finishReload());
    expect(fieldOf(PRIVATE)).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    expect(fieldOf(PRIVATE)).toHaveValue("");
  });

  it.each([
    { name: "the answer's error", reply: jsonResponse({ error: "Ya existe" }, 409), text: "Ya existe" },
    { name: "the fixed text", reply: new Response("oops", { status: 500 }), text: "No se pudo crear la colección" },
  ])("a failed creation shows $name and keeps the field with its name", async ({ reply, text }) => {
    backend.on("POST /collections", reply);
    const { user, host } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    await user.type(fieldOf(PRIVATE)!, "Pagos{Enter}");
    await waitFor(() => expect(host.setErrorLine).toHaveBeenCalledWith(text));
    expect(fieldOf(PRIVATE)).toHaveValue("Pagos");
    expect(screen.getByRole("button", { name: "Crear" })).toBeEnabled();
  });

  it("closes with Cancelar, and by itself when another workspace becomes active", async () => {
    const { user } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    await user.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(fieldOf(PRIVATE)).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "+ privado" }));
    act(() => nav().setActiveWorkspace(TEAM_WS));
    expect(fieldOf(PRIVATE)).not.toBeInTheDocument();
    expect(fieldOf(TEAM_WS)).not.toBeInTheDocument();
  });

  it("moves to the workspace of the last opener", async () => {
    const { user } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "+ privado" }));
    await user.click(screen.getByRole("button", { name: "+ equipo" }));
    expect(fieldOf(PRIVATE)).not.toBeInTheDocument();
    expect(fieldOf("ws-web")).toBeInTheDocument();
  });
});

describe("deleting a request and closing a draft", () => {
  beforeEach(() => backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ ok: true })));

  it("asks first and does nothing on refusal", async () => {
    vi.mocked(window.confirm).mockReturnValue(false);
    const { user } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "Eliminar request" }));
    expect(window.confirm).toHaveBeenCalledWith("¿Eliminar este request? Esta acción no se puede deshacer.");
    expect(backend.calls).toHaveLength(0);
  });

  it("deletes, drops the edit buffer, refreshes the collection and closes the selected request", async () => {
    act(() => {
      nav().selectSidebarRequest(PRIVATE, "c1", "r1");
      useEditorStatusStore.getState().setDirtyForKey("r1", true);
    });
    storeBuffer("r1", "c1", true);
    const refreshes = recordRefreshes();
    const { user } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "Eliminar request" }));
    await waitFor(() => expect(refreshes).toEqual([{ workspaceId: PRIVATE, collectionId: "c1" }]));
    expect(backend.routes()).toEqual(["DELETE /collections/c1/requests/r1"]);
    expect(backend.calls[0]?.headers.get("X-Workspace-Id")).toBe(PRIVATE);
    expect(useRequestDraftsStore.getState().getRequestBuffer("r1")).toBeUndefined();
    expect(nav()).toMatchObject({ selectedRequestId: null, selectedCollectionId: "c1" });
    expect(useEditorStatusStore.getState().dirtyRequests).toEqual({});
  });

  it("leaves another selected request open", async () => {
    act(() => nav().selectSidebarRequest(PRIVATE, "c1", "r2"));
    const { user } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "Eliminar request" }));
    await waitFor(() => expect(backend.calls).toHaveLength(1));
    expect(nav().selectedRequestId).toBe("r2");
  });

  it.each([
    { name: "the answer's error", reply: jsonResponse({ error: "Sin permiso" }, 403), text: "Sin permiso" },
    { name: "the fixed text", reply: jsonResponse({}, 500), text: "No se pudo eliminar el request" },
  ])("a failed deletion shows $name on the error line and keeps everything", async ({ reply, text }) => {
    backend.on("DELETE /collections/c1/requests/r1", reply);
    storeBuffer("r1", "c1", true);
    const { user, host } = renderSidebar();
    await user.click(screen.getByRole("button", { name: "Eliminar request" }));
    await waitFor(() => expect(host.setErrorLine).toHaveBeenCalledWith(text));
    expect(useRequestDraftsStore.getState().getRequestBuffer("r1")).toBeDefined();
    expect(screen.queryByRole("listitem")).not.toBeInTheDocument();
  });

  it.each([
    { which: "the active draft", active: "d1", selectedAfter: { activeDraftId: null, requestDraftMode: false } },
    { which: "another draft", active: "d2", selectedAfter: { activeDraftId: "d2", requestDraftMode: true } },
  ])("closing $which removes it without a question or a call", async ({ active, selectedAfter }) => {
    act(() => {
      useRequestDraftsStore.getState().createDraft("d1", PRIVATE, "c1");
      useRequestDraftsStore.getState().createDraft("d2", PRIVATE, "c1");
      nav().selectSidebarDraft(PRIVATE, "c1", active);
    });
    const { user } = renderSidebar({ token: null });
    await user.click(screen.getByRole("button", { name: "Cerrar borrador" }));
    expect(useRequestDraftsStore.getState().drafts.map((draft) => draft.id)).toEqual(["d2"]);
    expect(nav()).toMatchObject(selectedAfter);
    expect(window.confirm).not.toHaveBeenCalled();
    expect(backend.calls).toHaveLength(0);
  });
});

describe("the collection menu", () => {
  it("lists its four entries", async () => {
    const { user } = renderSidebar();
    expect(menuEntries(await openMenuOf(user, "API")).map((entry) => entry.text)).toEqual([
      "Nuevo Request",
      "Duplicar Colección",
      "Configuración",
      "Eliminar Colección",
    ]);
  });

  it("does not open without a session", async () => {
    const { user } = renderSidebar({ token: null });
    await user.pointer({ keys: "[MouseRight]", target: screen.getByText("API") });
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("Nuevo Request opens a new draft in the collection", async () => {
    const { user } = renderSidebar();
    await user.click(within(await openMenuOf(user, "API")).getByRole("menuitem", { name: "Nuevo Request" }));
    const [draft] = useRequestDraftsStore.getState().drafts;
    expect(draft).toMatchObject({ workspaceId: PRIVATE, collectionId: "c1" });
    expect(nav()).toMatchObject({ activeWorkspaceId: PRIVATE, selectedCollectionId: "c1", activeDraftId: draft?.id, requestDraftMode: true });
  });

  it.each([
    { entry: "Configuración", signal: "collectionSettingsSignal" as const },
    { entry: "Eliminar Colección", signal: "deleteCollectionSignal" as const },
  ])("$entry selects the collection and signals the collection view", async ({ entry, signal }) => {
    const { user } = renderSidebar();
    await user.click(within(await openMenuOf(user, "API")).getByRole("menuitem", { name: entry }));
    expect(nav()).toMatchObject({ activeWorkspaceId: PRIVATE, selectedCollectionId: "c1" });
    expect(useCollectionSettingsSignals.getState()[signal]).toBe(1);
  });

  describe("Duplicar Colección", () => {
    beforeEach(() => {
      backend.on("GET /collections/c1", jsonResponse({ collection: { id: "c1", name: "API", environments: [] } }));
      backend.on("POST /collections", jsonResponse({ collection: { id: "c9" } }, 201));
      backend.on("GET /collections/c1/requests", jsonResponse({ requests: [login, { ...login, id: "r2" }] }));
      backend.on("POST /collections/c9/requests", jsonResponse({ request: { id: "x" } }, 201));
    });

    async function duplicate() {
      const view = renderSidebar();
      await view.user.click(within(await openMenuOf(view.user, "API")).getByRole("menuitem", { name: "Duplicar Colección" }));
      return view;
    }

    it("reports success, bumps the collections reload and reloads the menu's workspace", async () => {
      const { host } = await duplicate();
      expect(await screen.findByText("Colección duplicada")).toBeInTheDocument();
      expect(nav().collectionsReloadSeq).toBe(1);
      expect(host.loadWorkspaceCollections).toHaveBeenCalledWith(PRIVATE);
    });

    it("says how many requests were not copied", async () => {
      let copies = 0;
      backend.on("POST /collections/c9/requests", () => (++copies === 2 ? jsonResponse({}, 500) : jsonResponse({ request: { id: "x" } }, 201)));
      await duplicate();
      expect(await screen.findByText("Colección duplicada, pero 1 request no se pudo copiar")).toBeInTheDocument();
      expect(nav().collectionsReloadSeq).toBe(1);
    });

    it("says when the request list could not be read", async () => {
      backend.on("GET /collections/c1/requests", jsonResponse({ error: "x" }, 500));
      await duplicate();
      expect(
        await screen.findByText("Colección duplicada, pero no se pudo leer la lista de requests: la copia quedó sin requests"),
      ).toBeInTheDocument();
    });

    it("reports a failure and refreshes nothing", async () => {
      backend.on("POST /collections", jsonResponse({ error: "Cuota agotada" }, 403));
      const { host } = await duplicate();
      expect(await screen.findByText("Cuota agotada")).toBeInTheDocument();
      expect(nav().collectionsReloadSeq).toBe(0);
      expect(host.loadWorkspaceCollections).not.toHaveBeenCalled();
    });
  });
});

describe("the request menu", () => {
  it("offers the workspace's other collections in the sidebar's order under Mover a…", async () => {
    const { user } = renderSidebar();
    const menu = await openMenuOf(user, "Login");
    expect(menuEntries(menu).map((entry) => entry.text)).toEqual(["Duplicar", "Mover a…", "Eliminar"]);
    await user.click(within(menu).getByRole("menuitem", { name: "Mover a…" }));
    expect(within(within(menu).getByRole("group", { name: "Mover a…" })).getAllByRole("menuitem").map((entry) => entry.textContent)).toEqual([
      "Pagos",
      "Admin",
    ]);
  });

  it("shows Sin otras colecciones in a workspace with one collection", async () => {
    const { user } = renderSidebar();
    const menu = await openMenuOf(user, "Solo");
    await user.click(within(menu).getByRole("menuitem", { name: "Mover a…" }));
    expect(within(menu).getByText("Sin otras colecciones")).toBeInTheDocument();
  });

  it("Eliminar asks and deletes the request", async () => {
    backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ ok: true }));
    const { user } = renderSidebar();
    await user.click(within(await openMenuOf(user, "Login")).getByRole("menuitem", { name: "Eliminar" }));
    expect(window.confirm).toHaveBeenCalledOnce();
    await waitFor(() => expect(backend.routes()).toEqual(["DELETE /collections/c1/requests/r1"]));
  });

  it.each([
    { outcome: "success", reply: jsonResponse({ request: { id: "r7" } }, 201), text: "Request duplicado", refreshes: [{ workspaceId: PRIVATE, collectionId: "c1" }] },
    { outcome: "failure", reply: jsonResponse({ error: "Límite de requests" }, 403), text: "Límite de requests", refreshes: [] },
  ])("Duplicar reports its $outcome", async ({ reply, text, refreshes }) => {
    backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: login }));
    backend.on("POST /collections/c1/requests", reply);
    const recorded = recordRefreshes();
    const { user } = renderSidebar();
    await user.click(within(await openMenuOf(user, "Login")).getByRole("menuitem", { name: "Duplicar" }));
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(recorded).toEqual(refreshes);
  });

  describe("moving", () => {
    beforeEach(() => {
      backend.on("GET /collections/c1/requests/r1", jsonResponse({ request: login }));
      backend.on("POST /collections/c2/requests", jsonResponse({ request: { id: "r8", collectionId: "c2" } }, 201));
      backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ ok: true }));
    });

    async function moveToAdmin() {
      const view = renderSidebar();
      const menu = await openMenuOf(view.user, "Login");
      await view.user.click(within(menu).getByRole("menuitem", { name: "Mover a…" }));
      await view.user.click(within(menu).getByRole("menuitem", { name: "Admin" }));
      return view;
    }

    it("refreshes the source and then the target, bumps the collections and closes the selected request", async () => {
      act(() => {
        nav().selectSidebarRequest(PRIVATE, "c1", "r1");
        useEditorStatusStore.getState().setDirtyForKey("r1", true);
      });
      const refreshes = recordRefreshes();
      await moveToAdmin();
      expect(await screen.findByText("Request movido")).toBeInTheDocument();
      expect(refreshes).toEqual([
        { workspaceId: PRIVATE, collectionId: "c1" },
        { workspaceId: PRIVATE, collectionId: "c2" },
      ]);
      expect(nav().collectionsReloadSeq).toBe(1);
      expect(nav().selectedRequestId).toBeNull();
      expect(useEditorStatusStore.getState().dirtyRequests.r1).not.toBe(true);
    });

    it("carries unsaved edits to the new request in the target collection", async () => {
      storeBuffer("r1", "c1", true, "/login-editado");
      storeBuffer("r5", "c2", true);
      act(() => useEditorStatusStore.getState().setMissingUrlForKey("r1", true));
      await moveToAdmin();
      await screen.findByText("Request movido");
      const drafts = useRequestDraftsStore.getState();
      expect(drafts.getRequestBuffer("r1")).toBeUndefined();
      expect(drafts.getRequestBuffer("r8")).toMatchObject({
        key: "req:r8",
        workspaceId: PRIVATE,
        collectionId: "c2",
        pendingEdits: true,
        snapshot: { url: "/login-editado" },
      });
      expect(drafts.getRequestBuffer("r5")).toMatchObject({ collectionId: "c2", pendingEdits: true });
      expect(useEditorStatusStore.getState().missingUrlByRequest.r1).toBe(false);
    });

    it("drops a buffer without edits", async () => {
      storeBuffer("r1", "c1", false);
      await moveToAdmin();
      await screen.findByText("Request movido");
      expect(useRequestDraftsStore.getState().requestBuffers).toEqual([]);
    });

    it("keeps everything when the original could not be deleted, and says so", async () => {
      backend.on("DELETE /collections/c1/requests/r1", jsonResponse({ error: "Bloqueado" }, 409));
      storeBuffer("r1", "c1", true);
      act(() => nav().selectSidebarRequest(PRIVATE, "c1", "r1"));
      const refreshes = recordRefreshes();
      await moveToAdmin();
      expect(
        await screen.findByText("Se creó una copia en el destino pero no se pudo eliminar el original. Revisa duplicados."),
      ).toBeInTheDocument();
      expect(refreshes).toEqual([]);
      expect(nav().selectedRequestId).toBe("r1");
      expect(useRequestDraftsStore.getState().getRequestBuffer("r1")).toBeDefined();
    });
  });
});

describe("the team deletion dialog", () => {
  async function openDialog(view = renderSidebar()) {
    await view.user.click(within(await openMenuOf(view.user, "Core")).getByRole("menuitem", { name: "Eliminar Equipo" }));
    return { ...view, dialog: screen.getByRole("dialog", { name: "Eliminar equipo" }) };
  }
  const confirmButton = (dialog: HTMLElement) => within(dialog).getByRole("button", { name: "Eliminar equipo" });

  it("asks for the exact name, letter case included", async () => {
    const { user, dialog } = await openDialog();
    expect(dialog).toHaveTextContent(
      "Escribe el nombre exacto del equipo «Core» para confirmar. Se borrará el workspace colaborativo y todo su contenido.",
    );
    const input = within(dialog).getByLabelText("Confirmación");
    expect(input).toHaveAttribute("placeholder", "Core");
    expect(input).toHaveAttribute("autocomplete", "off");
    expect(confirmButton(dialog)).toBeDisabled();
    await user.type(input, "core");
    expect(confirmButton(dialog)).toBeDisabled();
    await user.clear(input);
    await user.type(input, "  Core ");
    expect(confirmButton(dialog)).toBeEnabled();
  });

  it.each([
    { way: "Cancelar", close: (dialog: HTMLElement, user: ReturnType<typeof userEvent.setup>) => user.click(within(dialog).getByRole("button", { name: "Cancelar" })) },
    { way: "the backdrop", close: (dialog: HTMLElement, user: ReturnType<typeof userEvent.setup>) => user.click(dialog.parentElement!) },
    { way: "Escape", close: (_dialog: HTMLElement, user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}") },
  ])("closes with $way and forgets what was typed", async ({ close }) => {
    const view = renderSidebar();
    const { user, dialog } = await openDialog(view);
    await user.type(within(dialog).getByLabelText("Confirmación"), "Cor");
    await close(dialog, user);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    const reopened = await openDialog(view);
    expect(within(reopened.dialog).getByLabelText("Confirmación")).toHaveValue("");
  });

  it.each(["{Escape}", "{Tab}{Enter}"])("is reached from the keyboard and gives the focus back to the team after %s", async (keys) => {
    const { user } = renderSidebar();
    const team = screen.getByRole("button", { name: "Core" });
    team.focus();
    fireEvent.contextMenu(team);
    expect(within(screen.getByRole("menu")).getByRole("menuitem", { name: "Nueva Colección" })).toHaveFocus();
    await user.keyboard("{End}{Enter}");
    const dialog = screen.getByRole("dialog", { name: "Eliminar equipo" });
    expect(within(dialog).getByLabelText("Confirmación")).toHaveFocus();
    await user.keyboard(keys);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    await waitFor(() => expect(team).toHaveFocus());
  });

  it("deletes the team, forgets its workspace and its local work, reloads the tree", async () => {
    let finish: () => void = () => {};
    backend.on("DELETE /teams/t1", () => new Promise<Response>((resolve) => (finish = () => resolve(jsonResponse({ ok: true })))));
    act(() => {
      const drafts = useRequestDraftsStore.getState();
      drafts.createDraft("d-team", TEAM_WS, "k1");
      drafts.createDraft("d-unlisted", TEAM_WS, "k-unlisted");
      drafts.createDraft("d-mine", PRIVATE, "c1");
      drafts.upsertRequestBuffer({ workspaceId: TEAM_WS, collectionId: "k1", requestId: "kr1", snapshot: defaultEditorSnapshot(), pendingEdits: true });
      useEditorStatusStore.getState().setDirtyForKey("kr1", true);
      useEditorStatusStore.getState().setDirtyForKey("draft:d-team", true);
    });
    const { user, dialog, host } = await openDialog();
    await user.type(within(dialog).getByLabelText("Confirmación"), "Core");
    await user.click(confirmButton(dialog));

    expect(within(dialog).getByRole("button", { name: "Eliminando…" })).toBeDisabled();
    expect(within(dialog).getByRole("button", { name: "Cancelar" })).toBeDisabled();
    await user.click(dialog.parentElement!);
    await user.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    await act(async () => finish());
    expect(await screen.findByText("Equipo eliminado")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(backend.calls.map((call) => [call.method, call.path, call.headers.get("X-Workspace-Id")])).toEqual([["DELETE", "/teams/t1", null]]);
    expect(host.forgetWorkspaceLists).toHaveBeenCalledWith(TEAM_WS);
    expect(host.loadWorkspaceTree).toHaveBeenCalledOnce();
    await waitFor(() => expect(nav().collectionsReloadSeq).toBe(1));
    const drafts = useRequestDraftsStore.getState();
    expect(drafts.drafts.map((draft) => draft.id)).toEqual(["d-mine"]);
    expect(drafts.requestBuffers).toEqual([]);
    expect(useEditorStatusStore.getState().dirtyRequests).toMatchObject({ kr1: false, "draft:d-team": false });
  });

  it("refuses a name that does not match when Enter is pressed", async () => {
    const { user, dialog } = await openDialog();
    await user.type(within(dialog).getByLabelText("Confirmación"), "Cor{Enter}");
    expect(await screen.findByText("Escribe el nombre exacto del equipo para confirmar.")).toBeInTheDocument();
    expect(backend.calls).toHaveLength(0);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it.each([
    { name: "the answer's error", reply: jsonResponse({ error: "Solo el dueño" }, 403), text: "Solo el dueño" },
    { name: "the fixed text", reply: jsonResponse({}, 500), text: "No se pudo eliminar el equipo" },
  ])("a failed deletion shows $name and keeps the dialog open", async ({ reply, text }) => {
    backend.on("DELETE /teams/t1", reply);
    const { user, dialog, host } = await openDialog();
    await user.type(within(dialog).getByLabelText("Confirmación"), "Core{Enter}");
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(confirmButton(dialog)).toBeEnabled();
    expect(host.loadWorkspaceTree).not.toHaveBeenCalled();
  });
});
