import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { signUpThroughApi, storeSession, type ApiSession } from "./harness/session";

interface Workspace {
  session: ApiSession;
  workspaceId: string;
  workspaceLabel: string;
}

async function api(session: ApiSession, method: string, path: string, workspaceId?: string, body?: unknown): Promise<unknown> {
  const headers: Record<string, string> = { Authorization: `Bearer ${session.token}` };
  if (workspaceId) headers["X-Workspace-Id"] = workspaceId;
  if (body !== undefined) headers["Content-Type"] = "application/json";
  const response = await fetch(`${apiBaseUrl()}${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  return response.status === 204 ? null : response.json();
}

async function privateWorkspace(): Promise<Workspace> {
  const session = await signUpThroughApi(apiBaseUrl());
  const tree = (await api(session, "GET", "/workspaces/tree")) as { privateWorkspace: { id: string; label: string } };
  return { session, workspaceId: tree.privateWorkspace.id, workspaceLabel: tree.privateWorkspace.label };
}

async function createCollection(workspace: Workspace, name: string): Promise<string> {
  const answer = (await api(workspace.session, "POST", "/collections", workspace.workspaceId, {
    name,
    variables: { host: "base.test", token: "t-base" },
    environments: [{ name: "dev", variables: { host: "dev.test" } }],
  })) as { collection: { id: string } };
  return answer.collection.id;
}

async function createRequest(workspace: Workspace, collectionId: string, name: string): Promise<string> {
  const answer = (await api(workspace.session, "POST", `/collections/${collectionId}/requests`, workspace.workspaceId, {
    name,
    method: "GET",
    url: "http://{{host}}/x",
  })) as { request: { id: string } };
  return answer.request.id;
}

/** Signs in, opens the private workspace from the start screen and the collection from the navigation. */
async function openCollection(page: Page, workspace: Workspace, collectionName: string): Promise<void> {
  await storeSession(page, workspace.session);
  await page.goto("/workspace");
  await page.getByRole("button", { name: `Abrir ${workspace.workspaceLabel}` }).click();
  await page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: collectionName }).click();
  await expect(page.getByRole("heading", { level: 1, name: collectionName })).toBeVisible();
}

test("a collection opens with its environments, and its base variables and environments are saved", async ({ page }) => {
  const workspace = await privateWorkspace();
  const collectionId = await createCollection(workspace, "API pública");
  await openCollection(page, workspace, "API pública");

  const environment = page.getByRole("combobox", { name: "Ambiente", exact: true });
  await expect(environment.getByRole("option")).toHaveText(["Solo variables base", "dev"]);
  await environment.selectOption({ label: "dev" });
  await expect(environment).toHaveValue(/[0-9a-f]{24}/);
  await expect(page.getByRole("heading", { name: "Selecciona un request" })).toBeVisible();

  await page.getByRole("button", { name: "Ajustes de colección" }).click();
  const panel = page.getByRole("dialog", { name: "Ajustes de colección" });
  await expect(panel.getByLabel("Ambiente activo (preview)")).toHaveValue(await environment.inputValue());
  await panel.getByLabel("Variables base").fill('{"host":"nuevo.test"}');
  await panel.getByRole("button", { name: "Guardar variables base" }).click();
  await expect(page.getByText("Variables base guardadas")).toBeVisible();

  await panel.getByRole("button", { name: "Añadir ambiente" }).click();
  await panel.getByLabel("Nombre").last().fill("  prod  ");
  await panel.getByRole("button", { name: "Guardar ambientes" }).click();
  await expect(page.getByText("Ambientes guardados")).toBeVisible();

  const stored = (await api(workspace.session, "GET", `/collections/${collectionId}`, workspace.workspaceId)) as {
    collection: { variables: unknown; environments: { name: string }[] };
  };
  expect(stored.collection.variables).toEqual({ host: "nuevo.test" });
  expect(stored.collection.environments.map((entry) => entry.name)).toEqual(["dev", "prod"]);
});

test("a request removed by a teammate shows the sync notice and clears the selection", async ({ page }) => {
  const workspace = await privateWorkspace();
  const collectionId = await createCollection(workspace, "Compartida");
  const requestId = await createRequest(workspace, collectionId, "Listado");
  await openCollection(page, workspace, "Compartida");
  const requestButton = page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Listado" });
  await expect(requestButton).toBeVisible();

  await api(workspace.session, "DELETE", `/collections/${collectionId}/requests/${requestId}`, workspace.workspaceId);
  await requestButton.click();

  await expect(page.getByText("Sincronizando: los datos han sido actualizados por otro miembro")).toBeVisible();
  await expect(page.getByText("Elige una colección para usar variables")).toBeVisible();
});

test("deleting a collection asks first and leaves no collection selected", async ({ page }) => {
  const workspace = await privateWorkspace();
  await createCollection(workspace, "Efímera");
  await openCollection(page, workspace, "Efímera");

  await page.getByRole("button", { name: "Ajustes de colección" }).click();
  await page.getByRole("button", { name: "Eliminar colección" }).click();
  const confirm = page.getByRole("dialog", { name: "¿Estás seguro?" });
  await expect(confirm).toContainText("Se eliminará la colección Efímera y todos sus requests guardados.");
  await confirm.getByRole("button", { name: "Eliminar definitivamente" }).click();

  await expect(page.getByText("Colección eliminada")).toBeVisible();
  await expect(page.getByText("Selecciona una colección en el panel")).toBeVisible();
  await expect(page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Efímera" })).toHaveCount(0);
});

test("a draft resolves the chosen environment's variables and is still there after a reload", async ({ page }) => {
  const workspace = await privateWorkspace();
  await createCollection(workspace, "Variables");
  await openCollection(page, workspace, "Variables");

  await page.getByRole("combobox", { name: "Ambiente", exact: true }).selectOption({ label: "dev" });
  await page.getByRole("button", { name: "➕ Crear nuevo Request" }).click();
  await page.getByLabel("URL", { exact: true }).fill("http://{{host}}/items?t={{ token }}");
  // Environment entries win over base ones; names the environment lacks come from the base.
  await expect(page.getByText("http://dev.test/items?t=t-base")).toBeVisible();

  await page.reload();
  await page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Variables" }).click();
  await page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Sin título" }).click();
  await expect(page.getByLabel("URL", { exact: true })).toHaveValue("http://{{host}}/items?t={{ token }}");
  // Entering the workspace again starts from the base variables.
  await expect(page.getByText("http://base.test/items?t=t-base")).toBeVisible();
});

test("an edited stored request opens from its edit buffer after a reload", async ({ page }) => {
  const workspace = await privateWorkspace();
  const collectionId = await createCollection(workspace, "Guardada");
  await createRequest(workspace, collectionId, "Detalle");
  await openCollection(page, workspace, "Guardada");
  const requestButton = page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Detalle" });
  await requestButton.click();
  const url = page.getByLabel("URL", { exact: true });
  await expect(url).toHaveValue("http://{{host}}/x");
  await url.fill("http://{{host}}/editado");
  await expect
    .poll(() => page.evaluate(() => window.localStorage.getItem("quarnhub-request-drafts-v1") ?? ""))
    .toContain("/editado");

  await page.reload();
  await page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Guardada" }).click();
  await requestButton.click();
  await expect(url).toHaveValue("http://{{host}}/editado");
});
