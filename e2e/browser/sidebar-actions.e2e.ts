import type { Locator, Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { callApi } from "./harness/api-client";
import { createCollection, createRequest, openWorkspace, requestRowName, signUpWithWorkspace, workspaceApi, type SeededWorkspace } from "./harness/seed";
import { storeSession } from "./harness/session";
import { storedDraftsText } from "./harness/stored-drafts";

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });

/** The tree row of a collection, with its drafts and requests. */
function collectionRow(page: Page, name: string): Locator {
  return sidebar(page)
    .getByRole("list", { name: "Colecciones" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("button", { name, exact: true }) });
}

const requestButton = (page: Page, collection: string, request: string) =>
  collectionRow(page, collection).getByRole("list", { name: "Requests" }).getByRole("button", { name: requestRowName(request) });

const requestRow = (page: Page, collection: string, request: string) =>
  collectionRow(page, collection)
    .getByRole("list", { name: "Requests" })
    .getByRole("listitem")
    .filter({ has: page.getByRole("button", { name: requestRowName(request) }) });

async function menuEntry(target: Locator, entry: string): Promise<Locator> {
  await target.click({ button: "right" });
  return target.page().getByRole("menu").getByRole("menuitem", { name: entry });
}

async function storedRequestNames(workspace: SeededWorkspace, collectionId: string): Promise<string[]> {
  const answer = (await workspaceApi(workspace, "GET", `/collections/${collectionId}/requests`)) as { requests: { name: string }[] };
  return answer.requests.map((request) => request.name);
}

test("a collection is created from the private +, a blank name refused first", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await openWorkspace(page, workspace);
  await expect(sidebar(page).getByText("Sin colecciones")).toBeVisible();

  await sidebar(page).getByRole("button", { name: "Nueva colección", exact: true }).first().click();
  const field = page.getByRole("textbox", { name: "Nombre de la nueva colección" });
  await expect(field).toBeFocused();
  await field.fill("   ");
  await field.press("Enter");
  await expect(page.getByRole("alert")).toHaveText("El nombre de la colección es obligatorio");
  await expect(field).toBeVisible();

  await field.fill("Pagos");
  await sidebar(page).getByRole("button", { name: "Crear" }).click();
  await expect(collectionRow(page, "Pagos")).toBeVisible();
  await expect(field).toBeHidden();
  const stored = (await workspaceApi(workspace, "GET", "/collections")) as { collections: { name: string }[] };
  expect(stored.collections.map((collection) => collection.name)).toEqual(["Pagos"]);
});

test("a new draft opens from the collection's + and from its menu, and closes", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await createCollection(workspace, { name: "API" });
  await openWorkspace(page, workspace);

  await collectionRow(page, "API").hover();
  await page.getByRole("button", { name: "Crear nuevo request en esta colección" }).click();
  const drafts = collectionRow(page, "API").getByRole("button", { name: "Sin título" });
  await expect(drafts).toHaveCount(1);
  await expect(drafts).toHaveAttribute("aria-current", "true");

  await (await menuEntry(page.getByRole("button", { name: "API", exact: true }), "Nuevo Request")).click();
  await expect(drafts).toHaveCount(2);

  await collectionRow(page, "API").getByRole("button", { name: "Cerrar borrador" }).first().click();
  await collectionRow(page, "API").getByRole("button", { name: "Cerrar borrador" }).first().click();
  await expect(drafts).toHaveCount(0);
  await expect(collectionRow(page, "API").getByText("Sin requests")).toBeVisible();
  expect(await page.evaluate(storedDraftsText)).toContain('"drafts":[]');
});

test("a collection is duplicated with its environments and its requests in order", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const sourceId = await createCollection(workspace, {
    name: "API",
    variables: { host: "api.test" },
    environments: [
      { name: "dev", variables: { host: "localhost" } },
      { name: "prod", variables: { host: "prod.test" } },
    ],
  });
  for (const name of ["Login", "Perfil", "Salir"]) await createRequest(workspace, sourceId, { name, url: `http://{{host}}/${name}` });
  await openWorkspace(page, workspace);

  await (await menuEntry(page.getByRole("button", { name: "API", exact: true }), "Duplicar Colección")).click();
  await expect(page.getByText("Colección duplicada", { exact: true })).toBeVisible();
  const copyRequests = collectionRow(page, "API (copia)").getByRole("list", { name: "Requests" }).getByRole("button");
  await expect(copyRequests.filter({ hasText: /Login|Perfil|Salir/ })).toHaveText([/Login/, /Perfil/, /Salir/]);

  const list = (await workspaceApi(workspace, "GET", "/collections")) as { collections: { id: string; name: string }[] };
  const copy = list.collections.find((collection) => collection.name === "API (copia)");
  expect(copy).toBeDefined();
  const detail = (await workspaceApi(workspace, "GET", `/collections/${copy!.id}`)) as {
    collection: { variables: unknown; environments: { id: string; name: string; variables: unknown }[] };
  };
  const source = (await workspaceApi(workspace, "GET", `/collections/${sourceId}`)) as { collection: { environments: { id: string }[] } };
  expect(detail.collection.variables).toEqual({ host: "api.test" });
  expect(detail.collection.environments.map(({ name, variables }) => ({ name, variables }))).toEqual([
    { name: "dev", variables: { host: "localhost" } },
    { name: "prod", variables: { host: "prod.test" } },
  ]);
  const sourceEnvironmentIds = source.collection.environments.map((environment) => environment.id);
  expect(detail.collection.environments.some((environment) => sourceEnvironmentIds.includes(environment.id))).toBe(false);
  expect(await storedRequestNames(workspace, copy!.id)).toEqual(["Login", "Perfil", "Salir"]);
});

test("a request is duplicated, moved with and beside unsaved edits, and deleted after the question", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const authId = await createCollection(workspace, { name: "Auth" });
  const adminId = await createCollection(workspace, { name: "Admin" });
  const loginId = await createRequest(workspace, authId, { name: "Login", url: "http://api.test/login" });
  await createRequest(workspace, adminId, { name: "Usuarios", url: "http://api.test/users" });
  await openWorkspace(page, workspace);
  const url = page.getByLabel("URL", { exact: true });

  // Unsaved edits in the target collection.
  await requestButton(page, "Admin", "Usuarios").click();
  await expect(url).toHaveValue("http://api.test/users");
  await url.fill("http://api.test/users?page=2");
  await expect(requestRow(page, "Admin", "Usuarios").getByRole("img", { name: "Cambios sin guardar" })).toBeVisible();

  await (await menuEntry(requestButton(page, "Auth", "Login"), "Duplicar")).click();
  await expect(page.getByText("Request duplicado")).toBeVisible();
  await expect(requestButton(page, "Auth", "Login (copia)")).toBeVisible();

  await requestButton(page, "Auth", "Login (copia)").click({ button: "right" });
  const menu = page.getByRole("menu");
  await menu.getByRole("menuitem", { name: "Mover a…" }).click();
  await expect(menu.getByRole("group", { name: "Mover a…" }).getByRole("menuitem")).toHaveText(["Admin"]);
  await menu.getByRole("menuitem", { name: "Admin" }).click();
  await expect(page.getByText("Request movido")).toBeVisible();
  await expect(requestButton(page, "Admin", "Login (copia)")).toBeVisible();
  await expect(requestButton(page, "Auth", "Login (copia)")).toBeHidden();
  await expect(requestRow(page, "Admin", "Usuarios").getByRole("img", { name: "Cambios sin guardar" })).toBeVisible();
  await requestButton(page, "Admin", "Usuarios").click();
  await expect(url).toHaveValue("http://api.test/users?page=2");

  // The open request with unsaved edits moves with them.
  await requestButton(page, "Auth", "Login").click();
  await expect(url).toHaveValue("http://api.test/login");
  await url.fill("http://api.test/v2/login");
  await expect(requestRow(page, "Auth", "Login").getByRole("img", { name: "Cambios sin guardar" })).toBeVisible();
  await requestButton(page, "Auth", "Login").click({ button: "right" });
  await menu.getByRole("menuitem", { name: "Mover a…" }).click();
  await menu.getByRole("menuitem", { name: "Admin" }).click();
  await expect(page.getByText("Request movido")).toHaveCount(2);
  await expect(requestButton(page, "Auth", "Login")).toBeHidden();
  await expect(requestRow(page, "Admin", "Login").getByRole("img", { name: "Cambios sin guardar" })).toBeVisible();
  await expect(url).toBeHidden();
  // Nothing stays behind under the id that no longer exists.
  expect(await page.evaluate(storedDraftsText)).not.toContain(loginId);
  await requestButton(page, "Admin", "Login").click();
  await expect(url).toHaveValue("http://api.test/v2/login");
  expect(await storedRequestNames(workspace, authId)).toEqual([]);
  expect((await storedRequestNames(workspace, adminId)).sort()).toEqual(["Login", "Login (copia)", "Usuarios"]);

  page.once("dialog", (dialog) => void dialog.dismiss());
  await requestRow(page, "Admin", "Login (copia)").hover();
  await requestRow(page, "Admin", "Login (copia)").getByRole("button", { name: "Eliminar request" }).click();
  await expect(requestButton(page, "Admin", "Login (copia)")).toBeVisible();

  const question = new Promise<string>((resolve) =>
    page.once("dialog", (dialog) => {
      resolve(dialog.message());
      void dialog.accept();
    }),
  );
  await requestRow(page, "Admin", "Login (copia)").getByRole("button", { name: "Eliminar request" }).click();
  expect(await question).toBe("¿Eliminar este request? Esta acción no se puede deshacer.");
  await expect(requestButton(page, "Admin", "Login (copia)")).toBeHidden();
  expect((await storedRequestNames(workspace, adminId)).sort()).toEqual(["Login", "Usuarios"]);
});

interface SeededTeam {
  owner: SeededWorkspace;
  orgId: string;
  teamId: string;
  teamWorkspaceId: string;
}

/** An organisation "Acme" with the team "Core", owned by a new user. */
async function seedOrganizationWithTeam(): Promise<SeededTeam> {
  const owner = await signUpWithWorkspace(apiBaseUrl());
  const token = owner.session.token;
  const created = (await callApi(apiBaseUrl(), "POST", "/organizations", { token, body: { name: "Acme" } })) as { organization: { id: string } };
  const orgId = created.organization.id;
  const team = (await callApi(apiBaseUrl(), "POST", `/organizations/${orgId}/teams`, { token, body: { name: "Core" } })) as {
    team: { id: string; workspaceId: string };
  };
  return { owner, orgId, teamId: team.team.id, teamWorkspaceId: team.team.workspaceId };
}

/** A second user who joined the organisation through its invitation and is in its team. */
async function addMemberToTeam(seeded: SeededTeam): Promise<SeededWorkspace> {
  const ownerToken = seeded.owner.session.token;
  const member = await signUpWithWorkspace(apiBaseUrl());
  const invite = (await callApi(apiBaseUrl(), "POST", `/organizations/${seeded.orgId}/invite`, { token: ownerToken })) as { inviteUrl: string };
  const inviteToken = new URL(invite.inviteUrl).searchParams.get("token");
  await callApi(apiBaseUrl(), "POST", "/organizations/join", { token: member.session.token, body: { token: inviteToken } });
  await callApi(apiBaseUrl(), "POST", `/organizations/${seeded.orgId}/join-requests/${member.session.user.id}/approve`, { token: ownerToken });
  await callApi(apiBaseUrl(), "PATCH", `/organizations/${seeded.orgId}/teams/${seeded.teamId}/members`, {
    token: ownerToken,
    body: { memberIds: [seeded.owner.session.user.id, member.session.user.id] },
  });
  return member;
}

async function openTree(page: Page, workspace: SeededWorkspace): Promise<void> {
  await storeSession(page, workspace.session);
  await page.goto("/workspace");
  await expect(sidebar(page).getByRole("button", { name: /Core/ })).toBeVisible();
}

test("a member who is not the owner sees the owner-only entries disabled with their hints", async ({ page }) => {
  const seeded = await seedOrganizationWithTeam();
  const member = await addMemberToTeam(seeded);
  await openTree(page, member);

  await sidebar(page).getByRole("button", { name: /Acme/ }).click({ button: "right" });
  const rename = page.getByRole("menu").getByRole("menuitem", { name: /Cambiar nombre/ });
  await expect(rename).toHaveAttribute("aria-disabled", "true");
  await expect(rename).toHaveAttribute("title", "Solo el dueño de la organización puede renombrarla.");
  await expect(rename).toContainText("Solo el dueño de la organización puede renombrarla.");
  await expect(page.getByRole("menu").getByRole("menuitem", { name: "Gestionar Miembros" })).not.toHaveAttribute("aria-disabled");
  await page.keyboard.press("Escape");

  await sidebar(page).getByRole("button", { name: /Core/ }).click({ button: "right" });
  const deletion = page.getByRole("menu").getByRole("menuitem", { name: /Eliminar Equipo/ });
  await expect(deletion).toHaveAttribute("aria-disabled", "true");
  await expect(deletion).toContainText("Solo el dueño de la organización puede eliminar equipos.");
  await deletion.click({ force: true });
  await expect(page.getByRole("dialog")).toBeHidden();

  await page.getByRole("menu").getByRole("menuitem", { name: "Configuración de Equipo" }).click();
  await expect(page).toHaveURL(new RegExp(`/organizations\\?org=${seeded.orgId}$`));
});

test("the owner deletes a team after typing its exact name, and its drafts go with it", async ({ page }) => {
  const seeded = await seedOrganizationWithTeam();
  await callApi(apiBaseUrl(), "POST", "/collections", {
    token: seeded.owner.session.token,
    workspaceId: seeded.teamWorkspaceId,
    body: { name: "Compartida" },
  });
  await openTree(page, seeded.owner);
  await sidebar(page).getByRole("button", { name: /Core/ }).click();
  await (await menuEntry(page.getByRole("button", { name: "Compartida", exact: true }), "Nuevo Request")).click();
  await expect(collectionRow(page, "Compartida").getByRole("button", { name: "Sin título" })).toBeVisible();

  await (await menuEntry(sidebar(page).getByRole("button", { name: /Core/ }), "Eliminar Equipo")).click();
  const dialog = page.getByRole("dialog", { name: "Eliminar equipo" });
  await expect(dialog).toContainText(
    "Escribe el nombre exacto del equipo «Core» para confirmar. Se borrará el workspace colaborativo y todo su contenido.",
  );
  const confirmation = dialog.getByLabel("Confirmación");
  await expect(confirmation).toHaveAttribute("placeholder", "Core");
  const remove = dialog.getByRole("button", { name: "Eliminar equipo" });
  await expect(remove).toBeDisabled();
  await confirmation.fill("core");
  await expect(remove).toBeDisabled();

  await dialog.getByRole("button", { name: "Cancelar" }).click();
  await expect(dialog).toBeHidden();
  await (await menuEntry(sidebar(page).getByRole("button", { name: /Core/ }), "Eliminar Equipo")).click();
  await expect(confirmation).toHaveValue("");

  await confirmation.fill(" Core ");
  await remove.click();
  await expect(page.getByText("Equipo eliminado")).toBeVisible();
  await expect(dialog).toBeHidden();
  await expect(sidebar(page).getByText("Sin equipos donde seas miembro.")).toBeVisible();
  await expect(page.getByRole("heading", { name: "¿Por dónde empezamos?" })).toBeVisible();
  expect(await page.evaluate(storedDraftsText)).toContain('"drafts":[]');
});
