import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { Locator, Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { createCollection, createRequest, openWorkspace, requestRowName, signUpWithWorkspace, workspaceApi, type SeededWorkspace } from "./harness/seed";
import { startBackend } from "./harness/backend-server";
import { freePort } from "./harness/free-port";
import { storeSession } from "./harness/session";

const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });

/** The tree row of a collection, with its drafts and requests. */
const collectionRow = (page: Page, name: string): Locator =>
  sidebar(page)
    .getByRole("list", { name: "Colecciones" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("button", { name, exact: true }) });

/** The collections' names in the order shown: each row's one button that is named by its text. */
const collectionNames = (page: Page) =>
  sidebar(page).getByRole("list", { name: "Colecciones" }).locator(":scope > li > div > button:not([aria-label])").allTextContents();

/** A collection's request names in the order shown: the first button of each row is the request itself, named by method and name. */
const requestNames = (page: Page, collection: string) =>
  collectionRow(page, collection)
    .getByRole("list", { name: "Requests" })
    .locator(":scope > li > button:first-child")
    .evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label")?.replace(/^\S+ /, "")));

/** Counts the page's calls for a collection's request list. */
function watchRequestLists(page: Page) {
  const calls: string[] = [];
  page.on("request", (request) => {
    const match = /\/collections\/([0-9a-f]{24})\/requests$/.exec(new URL(request.url()).pathname);
    if (match && request.method() === "GET") calls.push(match[1] as string);
  });
  return (collectionId: string) => calls.filter((id) => id === collectionId).length;
}

async function organizationWithTeam(workspace: SeededWorkspace, name: string, team: string) {
  const { organization } = (await workspaceApi(workspace, "POST", "/organizations", { name })) as { organization: { id: string } };
  const created = (await workspaceApi(workspace, "POST", `/organizations/${organization.id}/teams`, { name: team })) as {
    team: { workspaceId: string };
  };
  return { organizationId: organization.id, teamWorkspace: { ...workspace, workspaceId: created.team.workspaceId } };
}

test("a later visit goes straight back to the workspace used last, with its expanded collections loaded", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Pagos" });
  await createRequest(workspace, collectionId, { name: "Listar pagos", url: "https://api.test/pagos" });
  await openWorkspace(page, workspace);
  await expect(collectionRow(page, "Pagos").getByRole("button", { name: "Listar pagos" })).toBeVisible();

  await page.reload();
  await expect(page.getByRole("heading", { name: "¿Por dónde empezamos?" })).toHaveCount(0);
  await expect(collectionRow(page, "Pagos").getByRole("button", { name: "Listar pagos" })).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: workspace.workspaceLabel })).toHaveAttribute("aria-current", "true");
});

test("request lists load when a collection is shown expanded, and a collapsed one waits until it is opened", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const openId = await createCollection(workspace, { name: "Abierta" });
  const closedId = await createCollection(workspace, { name: "Cerrada" });
  await createRequest(workspace, openId, { name: "Visible", url: "https://api.test/a" });
  await createRequest(workspace, closedId, { name: "Oculta", url: "https://api.test/b" });
  await openWorkspace(page, workspace);
  await expect(collectionRow(page, "Cerrada").getByRole("button", { name: "Oculta" })).toBeVisible();
  await collectionRow(page, "Cerrada").getByRole("button", { name: "Contraer colección" }).click();

  const loads = watchRequestLists(page);
  await page.reload();
  await expect(collectionRow(page, "Abierta").getByRole("button", { name: "Visible" })).toBeVisible();
  await expect(collectionRow(page, "Cerrada").getByRole("button", { name: "Expandir colección" })).toBeVisible();
  expect(loads(closedId)).toBe(0);

  await collectionRow(page, "Cerrada").getByRole("button", { name: "Expandir colección" }).click();
  await expect(collectionRow(page, "Cerrada").getByRole("button", { name: "Oculta" })).toBeVisible();
  await collectionRow(page, "Cerrada").getByRole("button", { name: "Contraer colección" }).click();
  await collectionRow(page, "Cerrada").getByRole("button", { name: "Expandir colección" }).click();
  await expect(collectionRow(page, "Cerrada").getByRole("button", { name: "Oculta" })).toBeVisible();
  expect(loads(closedId)).toBe(1);
  expect(loads(openId)).toBe(1);
});

test("a team's collections load when its workspace is opened from the tree", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const { teamWorkspace } = await organizationWithTeam(workspace, "Acme Labs", "Backend");
  const teamCollection = await createCollection(teamWorkspace, { name: "Servicios" });
  await createRequest(teamWorkspace, teamCollection, { name: "Salud", url: "https://svc.test/health" });
  await storeSession(page, workspace.session);
  await page.goto("/workspace");

  const team = sidebar(page).getByRole("button", { name: /^Backend/ });
  await expect(team).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: "Salud" })).toHaveCount(0);
  await team.click();
  await expect(team).toHaveAttribute("aria-current", "true");
  await expect(collectionRow(page, "Servicios").getByRole("button", { name: "Salud" })).toBeVisible();
  await expect(page.getByRole("heading", { level: 1, name: "Selecciona una colección en el panel" })).toBeVisible();
});

test("the arrows reorder collections and requests, and the order is the back end's", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const firstId = await createCollection(workspace, { name: "Uno" });
  await createCollection(workspace, { name: "Dos" });
  await createCollection(workspace, { name: "Tres" });
  for (const name of ["Alfa", "Beta", "Gamma"]) await createRequest(workspace, firstId, { name, url: `https://api.test/${name}` });
  await openWorkspace(page, workspace);
  await expect(collectionRow(page, "Uno").getByRole("button", { name: "Gamma" })).toBeVisible();
  expect(await collectionNames(page)).toEqual(["Uno", "Dos", "Tres"]);

  // A row's arrows show while the pointer is on it.
  const collectionButton = (name: string) => sidebar(page).getByRole("button", { name, exact: true });
  await collectionButton("Uno").hover();
  await expect(collectionRow(page, "Uno").getByRole("button", { name: "Subir colección" })).toBeDisabled();
  await collectionButton("Tres").hover();
  await expect(collectionRow(page, "Tres").getByRole("button", { name: "Bajar colección" })).toBeDisabled();
  await collectionButton("Uno").hover();
  await collectionRow(page, "Uno").getByRole("button", { name: "Bajar colección" }).click();
  await expect.poll(() => collectionNames(page)).toEqual(["Dos", "Uno", "Tres"]);

  const gamma = collectionRow(page, "Uno").getByRole("listitem").filter({ has: page.getByRole("button", { name: requestRowName("Gamma") }) });
  await gamma.hover();
  await gamma.getByRole("button", { name: "Subir request" }).click();
  await expect.poll(() => requestNames(page, "Uno")).toEqual(["Alfa", "Gamma", "Beta"]);

  const stored = (await workspaceApi(workspace, "GET", "/collections")) as { collections: { name: string; position: number }[] };
  expect([...stored.collections].sort((a, b) => a.position - b.position).map((collection) => collection.name)).toEqual(["Dos", "Uno", "Tres"]);
  await page.reload();
  await expect.poll(() => requestNames(page, "Uno")).toEqual(["Alfa", "Gamma", "Beta"]);
  expect(await collectionNames(page)).toEqual(["Dos", "Uno", "Tres"]);
});

test("the start screen without organisations points to them, and opens the private workspace", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await storeSession(page, workspace.session);
  await page.goto("/workspace");
  await expect(page.getByRole("heading", { name: "¿Por dónde empezamos?" })).toBeVisible();
  await expect(page.getByText("Bienvenido de nuevo")).toBeVisible();
  await expect(page.getByText(/Aún no perteneces a ninguna organización\. Puedes crear una desde Organizaciones en la barra lateral\./)).toBeVisible();
  await expect(sidebar(page).getByText("Sin organizaciones")).toBeVisible();
  const overview = page.getByRole("complementary").getByRole("button", { name: "Vista resumen" });
  await expect(overview).toBeDisabled();

  await page.getByRole("button", { name: `Abrir ${workspace.workspaceLabel}` }).click();
  await expect(page.getByRole("heading", { level: 1, name: "Selecciona una colección en el panel" })).toBeVisible();
  await overview.click();
  await expect(page.getByRole("heading", { name: "¿Por dónde empezamos?" })).toBeVisible();
});

test("the start screen lists each organisation with its team workspaces", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const { teamWorkspace } = await organizationWithTeam(workspace, "Acme Labs", "Backend");
  await workspaceApi(workspace, "POST", "/organizations", { name: "Vacía" });
  await createCollection(teamWorkspace, { name: "Del equipo" });
  await storeSession(page, workspace.session);
  await page.goto("/workspace");

  await expect(page.getByRole("heading", { name: "Organizaciones" })).toBeVisible();
  const main = page.getByRole("main");
  await expect(main.getByText("Equipos donde tienes acceso al workspace:")).toBeVisible();
  await expect(main.getByText(/Sin equipos con acceso para tu usuario/)).toBeVisible();
  await expect(main.getByText("Workspace de equipo")).toBeVisible();
  await expect(main.getByText("Tuya")).toHaveCount(2);
  await main.getByRole("button", { name: "Abrir workspace" }).click();
  await expect(collectionRow(page, "Del equipo")).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: /^Backend/ })).toHaveAttribute("aria-current", "true");
});

test("a long tree draws the requests near its view, and the others as it scrolls to them", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  for (let index = 1; index <= 30; index += 1) {
    const collectionId = await createCollection(workspace, { name: `Lote ${index}` });
    await Promise.all([1, 2, 3, 4, 5].map((request) => createRequest(workspace, collectionId, { name: `Pedido ${index}.${request}`, url: "https://api.test/x" })));
  }
  await openWorkspace(page, workspace);
  await expect(sidebar(page).getByRole("button", { name: requestRowName("Pedido 1.1") })).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: requestRowName("Pedido 30.1") })).toHaveCount(0);

  // Collection rows far from the view are not drawn either: the tree scrolls to its end to reach the last.
  await sidebar(page).evaluate((tree) => tree.scrollTo({ top: tree.scrollHeight }));
  await expect(collectionRow(page, "Lote 30")).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: requestRowName("Pedido 30.5") })).toBeVisible();
  await expect(sidebar(page).getByRole("button", { name: requestRowName("Pedido 1.1") })).toHaveCount(0);
});

test("every drawn row has its buttons from the start: an accessibility snapshot without any hover lists them", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Accesible" });
  await createRequest(workspace, collectionId, { name: "Primer request", url: "https://api.test/uno" });
  await createRequest(workspace, collectionId, { name: "Segundo request", url: "https://api.test/dos" });
  await openWorkspace(page, workspace);
  const row = collectionRow(page, "Accesible");
  await expect(row.getByRole("button", { name: "Primer request" })).toBeVisible();

  await expect(row).toMatchAriaSnapshot(`
    - listitem:
      - button "Contraer colección" [expanded]
      - button "Accesible"
      - button "Subir colección" [disabled]
      - button "Bajar colección" [disabled]
      - button "Crear nuevo request en esta colección"
      - list "Requests":
        - listitem:
          - button "GET Primer request"
          - button "Subir request" [disabled]
          - button "Bajar request"
          - button "Eliminar request"
        - listitem:
          - button "GET Segundo request"
          - button "Subir request"
          - button "Bajar request" [disabled]
          - button "Eliminar request"
  `);
  const first = row.getByRole("list", { name: "Requests" }).getByRole("listitem").first();
  await expect(first.getByRole("button", { name: "Eliminar request" })).toHaveAttribute("title", "Eliminar request");
  await expect(first.getByRole("button", { name: "Subir request" })).toHaveAttribute("title", "Subir en la lista");
});

test("started with the back end stopped, the tree says it failed and one Reintentar recovers once the back end runs", async ({ page }) => {
  const port = await freePort();
  const ownApi = `http://127.0.0.1:${port}`;
  const dataFolder = mkdtempSync(join(tmpdir(), "quarn-e2e-stopped-"));
  const databaseFile = join(dataFolder, "backend.sqlite");
  let backend = await startBackend(projectRoot, port, databaseFile);
  try {
    const workspace = await signUpWithWorkspace(ownApi);
    await createCollection(workspace, { name: "Guardada" });
    await backend.stop();
    // The site is built for the run's back end: its calls go to this test's own, stopped one.
    const runApi = apiBaseUrl();
    await page.route(`${runApi}/**`, (route) => route.continue({ url: route.request().url().replace(runApi, ownApi) }));
    await storeSession(page, workspace.session);
    await page.goto("/workspace");

    const tree = sidebar(page);
    await expect(tree.getByText("No se pudo cargar el árbol de workspaces")).toBeVisible();
    await expect(page.getByRole("main").getByText("No se pudo cargar el árbol de workspaces")).toBeVisible();
    await expect(page.getByText("Sincronizando árbol de workspaces…")).toHaveCount(0);
    await expect(tree.getByText("Cargando…")).toHaveCount(0);

    // A tree that failed also loads again when the window gains focus: the page gets its focus while
    // the back end is still down, so that only the click below can bring the tree back.
    await page.bringToFront();
    await expect.poll(() => page.evaluate(() => document.hasFocus())).toBe(true);
    await expect(tree.getByRole("button", { name: "Reintentar" })).toBeVisible();

    backend = await startBackend(projectRoot, port, databaseFile);
    await tree.getByRole("button", { name: "Reintentar" }).click({ timeout: 15_000 });
    await expect(page.getByRole("heading", { name: "¿Por dónde empezamos?" })).toBeVisible();
    await page.getByRole("button", { name: `Abrir ${workspace.workspaceLabel}` }).click();
    await expect(collectionRow(page, "Guardada")).toBeVisible();
    await expect(tree.getByText("No se pudo cargar el árbol de workspaces")).toHaveCount(0);
  } finally {
    await backend.stop();
    rmSync(dataFolder, { recursive: true, force: true });
  }
});
