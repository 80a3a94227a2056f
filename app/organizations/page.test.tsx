import { act, screen, waitFor, within } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const ORG = "aaaaaaaaaaaaaaaaaaaaaaaa";
const ME = sessionUser().id;
const session = { token: "tok", user: sessionUser() };

const summary = {
  id: ORG,
  name: "Acme",
  role: "owner",
  ownerUsername: "ana",
  teamsCount: 1,
  requestsCount: 3,
  pendingJoinCount: 2,
};

function detail(overrides: Record<string, unknown> = {}) {
  return {
    organization: {
      id: ORG,
      name: "Acme",
      role: "owner",
      versionHash: "v1",
      hasInviteToken: true,
      inviteUrl: "quarnhub://invite?token=abc",
      teams: [{ id: "t1", name: "Core", members: [{ id: ME }], canDeleteTeam: true }],
      availableMembers: [
        { id: ME, username: "ana", firstName: "Ana", lastName: "López", email: "ana@example.test", label: "Dueño" },
        { id: "u2", username: "bea", firstName: "Bea", lastName: "Ruiz", email: "bea@example.test", label: "Miembro" },
      ],
      pendingJoins: [],
      ...overrides,
    },
  };
}

function backend(detailBody = detail()): FakeBackend {
  const fake = installFakeBackend();
  fake.on("GET /organizations", jsonResponse({ organizations: [summary] }));
  fake.on(`GET /organizations/${ORG}`, jsonResponse(detailBody));
  fake.on(`GET /organizations/${ORG}/version`, jsonResponse({ versionHash: "v1" }));
  return fake;
}

function bodyOf(fake: FakeBackend, route: string): unknown {
  const call = fake.calls.find((entry) => `${entry.method} ${entry.path}` === route);
  return call ? JSON.parse(String(call.body)) : undefined;
}

beforeEach(() => resetStores());

describe("the organisation list", () => {
  it("lists each organisation with its role chip and the owner's pending count", async () => {
    backend();
    renderApp("/organizations", { session, fetch: globalThis.fetch });

    const entry = await screen.findByRole("button", { name: /Acme/ });
    expect(within(entry).getByText("Dueño")).toBeInTheDocument();
    expect(within(entry).getByText("2")).toBeInTheDocument();
    expect(screen.getByText("Selecciona una organización o crea una nueva.")).toBeInTheDocument();
    expect(screen.getByText("Ana López")).toBeInTheDocument();
  });

  it("creates an organisation from the trimmed name and selects it", async () => {
    const fake = backend();
    fake.on("POST /organizations", jsonResponse({ organization: { id: ORG } }, 201));
    const { user, location } = renderApp("/organizations", { session, fetch: globalThis.fetch });

    await user.type(await screen.findByPlaceholderText("Nombre"), "  Acme  ");
    await user.click(screen.getByRole("button", { name: "Crear" }));

    await waitFor(() => expect(location()).toBe(`/organizations?org=${ORG}`));
    expect(bodyOf(fake, "POST /organizations")).toEqual({ name: "Acme" });
    expect(await screen.findByText("Organización creada")).toBeInTheDocument();
    expect(screen.getByPlaceholderText("Nombre")).toHaveValue("");
  });

  it("sends nothing for a name of only spaces", async () => {
    const fake = backend();
    const { user } = renderApp("/organizations", { session, fetch: globalThis.fetch });

    await user.type(await screen.findByPlaceholderText("Nombre"), "   ");
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(fake.routes()).not.toContain("POST /organizations");
  });
});

describe("the detail of one organisation", () => {
  it("stores the version hash and marks the owner's row without a remove button", async () => {
    backend(detail({ ownerId: undefined }));
    renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    const members = await screen.findByRole("region", { name: "Miembros de la organización" });
    expect(within(members).getByText("Dueño")).toBeInTheDocument();
    expect(within(members).getAllByRole("button")).toHaveLength(1);
    expect(within(members).getByRole("button", { name: "Eliminar a @bea" })).toBeEnabled();
    expect(useWorkspaceNavStore.getState().orgVersionByOrgId[ORG]).toBe("v1");
  });

  it("shows a refusal in a banner that closes", async () => {
    const fake = backend();
    fake.on(`GET /organizations/${ORG}`, jsonResponse({ error: "Sin permiso" }, 403));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("alert")).toHaveTextContent("Sin permiso");
    expect(screen.getByText("No se encontró la organización.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Cerrar" }));
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it("offers a member only the role card and leaving", async () => {
    const fake = backend(detail({ role: "member", ownerId: "u2", hasInviteToken: false, inviteUrl: undefined }));
    fake.on(`POST /organizations/${ORG}/leave`, jsonResponse({ ok: true }));
    const { user, location } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("region", { name: "Tu rol" })).toBeInTheDocument();
    expect(screen.queryByRole("region", { name: "Invitación por enlace" })).not.toBeInTheDocument();
    await user.click(screen.getByRole("tab", { name: "Configuración avanzada" }));
    expect(screen.queryByRole("region", { name: "Traspaso de propiedad" })).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Salir de la organización" }));

    await waitFor(() => expect(location()).toBe("/organizations"));
    expect(await screen.findByText("Has salido de la organización")).toBeInTheDocument();
  });
});

describe("choosing another organisation", () => {
  const OTHER = "bbbbbbbbbbbbbbbbbbbbbbbb";
  const other = detail({ id: OTHER, name: "Beta", versionHash: "w1" });

  function twoOrganizations(): FakeBackend {
    const fake = backend();
    fake.on("GET /organizations", jsonResponse({ organizations: [summary, { ...summary, id: OTHER, name: "Beta" }] }));
    return fake;
  }

  /** A reply that waits until the test lets it go; `answered` settles once the page has it. */
  function heldReply(body: unknown) {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const answered = held.then(() => jsonResponse(body));
    return { reply: () => answered, release: () => release(), answered };
  }

  async function showAcmeThenChooseBeta(fake: FakeBackend) {
    const view = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });
    await view.user.click(await screen.findByRole("tab", { name: "Configuración avanzada" }));
    await view.user.type(screen.getByLabelText("Confirmar nombre de la organización"), "Acme");
    await view.user.click(screen.getByRole("button", { name: /Beta/ }));
    await waitFor(() => expect(fake.routes()).toContain(`GET /organizations/${OTHER}`));
    return view;
  }

  it("offers nothing of the previous organisation while the chosen one loads, then acts on the chosen one", async () => {
    const fake = twoOrganizations();
    const slow = heldReply(other);
    fake.on(`GET /organizations/${OTHER}`, slow.reply);
    fake.on(`DELETE /organizations/${OTHER}`, jsonResponse({ ok: true }));
    const { user } = await showAcmeThenChooseBeta(fake);

    expect(screen.getByText("Cargando organización…")).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Acme" })).not.toBeInTheDocument();
    expect(screen.queryByRole("tab")).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Eliminar organización permanentemente" })).not.toBeInTheDocument();

    slow.release();
    await screen.findByRole("heading", { name: "Beta" });
    await user.click(screen.getByRole("tab", { name: "Configuración avanzada" }));
    const field = screen.getByLabelText("Confirmar nombre de la organización");
    expect(field).toHaveValue("");
    await user.type(field, "Acme");
    expect(screen.getByRole("button", { name: "Eliminar organización permanentemente" })).toBeDisabled();
    await user.clear(field);
    await user.type(field, "Beta");
    await user.click(screen.getByRole("button", { name: "Eliminar organización permanentemente" }));

    expect(await screen.findByText("Organización eliminada permanentemente")).toBeInTheDocument();
    expect(fake.routes().filter((route) => route.startsWith("DELETE"))).toEqual([`DELETE /organizations/${OTHER}`]);
  });

  it("keeps the chosen organisation when the previous one's answer arrives late", async () => {
    const fake = twoOrganizations();
    const late = heldReply(detail());
    fake.on(`GET /organizations/${ORG}`, late.reply);
    fake.on(`GET /organizations/${OTHER}`, jsonResponse(other));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: /Beta/ }));
    await screen.findByRole("heading", { name: "Beta" });
    late.release();
    await late.answered;
    // Lets the page read the late answer and render whatever it makes of it.
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(screen.getByRole("heading", { name: "Beta" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Acme" })).not.toBeInTheDocument();
  });

  it.each([
    ["refused", (fake: FakeBackend) => fake.on(`GET /organizations/${OTHER}`, jsonResponse({ error: "Sin permiso" }, 403)), "Sin permiso"],
    ["unreachable", (fake: FakeBackend) => fake.failOn(`GET /organizations/${OTHER}`), "No se pudo conectar con la API."],
  ])("shows the error of a %s load, not the previous organisation", async (_label, failLoad, text) => {
    const fake = twoOrganizations();
    failLoad(fake);
    await showAcmeThenChooseBeta(fake);

    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(screen.getByText("No se encontró la organización.")).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Acme" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Eliminar organización permanentemente" })).not.toBeInTheDocument();
    expect(screen.queryByRole("tab")).not.toBeInTheDocument();
    expect(fake.routes().filter((route) => !route.startsWith("GET"))).toEqual([]);
  });
});

describe("what each role sees", () => {
  const generalBlocks = [
    "Nombre de la organización",
    "Invitación por enlace",
    "Solicitudes pendientes",
    "Tu rol",
    "Miembros de la organización",
    "Nuevo equipo",
    "Equipos y asignación",
  ];
  const advancedBlocks = ["Traspaso de propiedad", "Eliminar organización", "Salir de la organización"];
  const pendingJoin = { userId: "u3", username: "cris", firstName: "", lastName: "", email: "", requestedAt: "" };

  it.each([
    {
      label: "owner",
      role: "owner",
      general: ["Nombre de la organización", "Invitación por enlace", "Solicitudes pendientes", "Miembros de la organización", "Nuevo equipo", "Equipos y asignación"],
      advanced: ["Traspaso de propiedad", "Eliminar organización", "Salir de la organización"],
      leaveButton: false,
    },
    { label: "member", role: "member", general: ["Tu rol"], advanced: ["Salir de la organización"], leaveButton: true },
    { label: "admin, like any other", role: "admin", general: [], advanced: ["Salir de la organización"], leaveButton: true },
    { label: "missing", role: undefined, general: [], advanced: ["Salir de la organización"], leaveButton: true },
  ])("the role $label sees the blocks of its column", async ({ role, general, advanced, leaveButton }) => {
    backend(detail({ role, ownerId: "u2", pendingJoins: [pendingJoin] }));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    await screen.findByRole("heading", { name: "Acme" });
    const shown = (titles: string[]) => titles.filter((title) => screen.queryByRole("region", { name: title }) !== null);
    expect(shown(generalBlocks)).toEqual(general);
    await user.click(screen.getByRole("tab", { name: "Configuración avanzada" }));
    expect(shown(advancedBlocks)).toEqual(advanced);
    const leave = within(screen.getByRole("region", { name: "Salir de la organización" }));
    expect(leave.queryByRole("button", { name: "Salir de la organización" }) !== null).toBe(leaveButton);
  });
});

describe("owner actions", () => {
  it("renames with the trimmed name and reloads the workspace tree", async () => {
    const fake = backend();
    fake.on(`PATCH /organizations/${ORG}`, jsonResponse({ ok: true }));
    fake.on(
      "GET /workspaces/tree",
      jsonResponse({ privateWorkspace: { id: "p", label: "Mío" }, organizations: [{ ...summary, name: "Nueva", teams: [] }] }),
    );
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    const field = await screen.findByLabelText("Nombre", { selector: "#org-name-edit" });
    const save = screen.getByRole("button", { name: "Guardar nombre" });
    expect(save).toBeDisabled();
    await user.clear(field);
    await user.type(field, " Nueva ");
    await user.click(save);

    expect(await screen.findByText("Organización actualizada")).toBeInTheDocument();
    expect(bodyOf(fake, `PATCH /organizations/${ORG}`)).toEqual({ name: "Nueva" });
    await waitFor(() => expect(useWorkspaceNavStore.getState().tree?.organizations[0]?.name).toBe("Nueva"));
  });

  it("shows the invitation link and reports a refused revocation in banner and notification", async () => {
    const fake = backend();
    fake.on(`DELETE /organizations/${ORG}/invite`, jsonResponse({ error: "No" }, 500));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    expect(await screen.findByText("quarnhub://invite?token=abc")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Regenerar enlace" })).toBeEnabled();
    await user.click(screen.getByRole("button", { name: "Revocar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("No");
    expect(screen.getAllByText("No")).toHaveLength(2);
  });

  it("saves a team's ticked members as one whole list", async () => {
    const fake = backend();
    fake.on(`PATCH /organizations/${ORG}/teams/t1/members`, jsonResponse({ ok: true }));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    const team = await screen.findByRole("group", { name: "Equipo Core" });
    await user.click(within(team).getByRole("checkbox", { name: /@bea/ }));
    await user.click(within(team).getByRole("button", { name: "Guardar equipo" }));

    expect(await screen.findByText("Equipo actualizado")).toBeInTheDocument();
    expect(bodyOf(fake, `PATCH /organizations/${ORG}/teams/t1/members`)).toEqual({ memberIds: [ME, "u2"] });
  });

  it("deletes a marked team only once its exact name is typed", async () => {
    const fake = backend();
    fake.on("DELETE /teams/t1", jsonResponse({ ok: true }));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Eliminar equipo" }));
    await user.click(screen.getByRole("tab", { name: "Configuración avanzada" }));
    const confirm = screen.getByRole("button", { name: "Eliminar equipo permanentemente" });
    await user.type(screen.getByPlaceholderText("Escribe «Core»"), "core");
    expect(confirm).toBeDisabled();
    await user.clear(screen.getByPlaceholderText("Escribe «Core»"));
    await user.type(screen.getByPlaceholderText("Escribe «Core»"), "  Core ");
    await user.click(confirm);

    expect(await screen.findByText("Equipo «Core» eliminado")).toBeInTheDocument();
    expect(fake.routes()).toContain("DELETE /teams/t1");
  });

  it("never offers the signed-in user as new owner and names the new owner", async () => {
    const fake = backend();
    fake.on(`PATCH /organizations/${ORG}/transfer-owner`, jsonResponse({ ok: true, newOwnerUsername: "bea" }));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("tab", { name: "Configuración avanzada" }));
    const select = screen.getByLabelText("Nuevo dueño");
    expect(within(select).getAllByRole("option").map((option) => option.textContent)).toEqual([
      "— Selecciona —",
      "@bea (Bea Ruiz)",
    ]);
    await user.selectOptions(select, "u2");
    await user.click(screen.getByRole("button", { name: "Transferir propiedad" }));

    expect(await screen.findByText("Propiedad transferida a @bea")).toBeInTheDocument();
    expect(bodyOf(fake, `PATCH /organizations/${ORG}/transfer-owner`)).toEqual({ newOwnerId: "u2" });
  });
});

describe("join requests and the invitation link", () => {
  const pending = {
    pendingJoins: [
      { userId: "u3", username: "cris", firstName: "Cris", lastName: "Gil", email: "cris@example.test", requestedAt: "2026-01-02T10:00:00.000Z" },
    ],
  };

  it.each([
    ["approve", "Aprobar"],
    ["reject", "Rechazar"],
  ])("a refused %s shows its text in the banner only", async (decision, button) => {
    const fake = backend(detail(pending));
    fake.on(`POST /organizations/${ORG}/join-requests/u3/${decision}`, jsonResponse({ error: "Ya resuelta" }, 409));
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    const card = await screen.findByRole("region", { name: "Solicitudes pendientes" });
    await user.click(within(card).getByRole("button", { name: button }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Ya resuelta");
    expect(screen.getAllByText("Ya resuelta")).toHaveLength(1);
    expect(bodyOf(fake, `POST /organizations/${ORG}/join-requests/u3/${decision}`)).toEqual({});
  });

  it("copies the link, and reports a clipboard that refuses", async () => {
    backend();
    const { user } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });
    const writeText = vi.spyOn(navigator.clipboard, "writeText");

    await user.click(await screen.findByRole("button", { name: "Copiar URL" }));
    expect(await screen.findByText("URL de invitación copiada")).toBeInTheDocument();
    expect(writeText).toHaveBeenCalledWith("quarnhub://invite?token=abc");

    writeText.mockRejectedValueOnce(new Error("denied"));
    await user.click(screen.getByRole("button", { name: "Copiar URL" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("No se pudo copiar al portapapeles");
  });
});

describe("a large organisation", () => {
  const people = (prefix: string, count: number) =>
    Array.from({ length: count }, (_, index) => ({
      id: `${prefix}${index}`,
      username: `${prefix}${index}`,
      firstName: "Persona",
      lastName: String(index),
      email: `${prefix}${index}@example.test`,
    }));
  const members = people("m", 2_000).map((member) => ({ ...member, label: "Miembro" }));
  const joins = people("s", 5_000).map(({ id, ...join }) => ({ ...join, userId: id, requestedAt: "2026-01-02T10:00:00.000Z" }));
  const teams = Array.from({ length: 200 }, (_, index) => ({ id: `t${index}`, name: `Grupo ${index}`, members: [], canDeleteTeam: true }));
  const large = detail({ teams, availableMembers: [{ ...members[0]!, id: ME }, ...members.slice(1)], pendingJoins: joins });

  it("draws a bounded part of its lists, and a member ticked with the keyboard is saved", async () => {
    const fake = backend(large);
    fake.on(`PATCH /organizations/${ORG}/teams/t0/members`, jsonResponse({ ok: true }));
    const { user, container } = renderApp(`/organizations?org=${ORG}`, { session, fetch: globalThis.fetch });

    const team = await screen.findByRole("group", { name: "Equipo Grupo 0" });
    expect(container.querySelectorAll("*").length).toBeLessThan(3_000);
    expect(screen.getAllByRole("group", { name: /^Equipo / }).length).toBeLessThan(20);

    await user.click(screen.getByPlaceholderText("Nombre del equipo"));
    await user.tab();
    await user.tab();
    expect(within(team).getByRole("checkbox", { name: /^@m0 / })).toHaveFocus();
    await user.keyboard("{End} ");
    expect(within(team).getByRole("checkbox", { name: /^@m1999 / })).toBeChecked();
    await user.tab();
    expect(within(team).getByRole("button", { name: "Guardar equipo" })).toHaveFocus();
    await user.keyboard("{Enter}");

    expect(await screen.findByText("Equipo actualizado")).toBeInTheDocument();
    expect(bodyOf(fake, `PATCH /organizations/${ORG}/teams/t0/members`)).toEqual({ memberIds: ["m1999"] });
    expect(container.querySelectorAll("*").length).toBeLessThan(3_000);
  });
});
