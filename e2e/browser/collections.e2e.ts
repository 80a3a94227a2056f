import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { createCollection, createRequest, openCollectionInWorkspace, openWorkspace, signUpWithWorkspace, workspaceApi, type SeededWorkspace } from "./harness/seed";
import { storedDraftsText } from "./harness/stored-drafts";

function seedCollection(workspace: SeededWorkspace, name: string): Promise<string> {
  return createCollection(workspace, {
    name,
    variables: { host: "base.test", token: "t-base" },
    environments: [{ name: "dev", variables: { host: "dev.test" } }],
  });
}

function seedRequest(workspace: SeededWorkspace, collectionId: string, name: string): Promise<string> {
  return createRequest(workspace, collectionId, { name, url: "http://{{host}}/x" });
}

/** Signs in, opens the private workspace from the start screen and the collection from the navigation. */
async function openCollection(page: Page, workspace: SeededWorkspace, collectionName: string): Promise<void> {
  await openCollectionInWorkspace(page, workspace, collectionName);
  await expect(page.getByRole("heading", { level: 1, name: collectionName })).toBeVisible();
}

test("a collection opens with its environments, and its base variables and environments are saved", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await seedCollection(workspace, "API pública");
  await openCollection(page, workspace, "API pública");

  const environment = page.getByRole("combobox", { name: "Ambiente", exact: true });
  await expect(environment.getByRole("option")).toHaveText(["Solo variables base", "dev"]);
  await environment.selectOption({ label: "dev" });
  await expect(environment).toHaveValue(/[0-9a-f]{24}/);
  await expect(page.getByRole("heading", { name: "Selecciona un request" })).toBeVisible();

  // Read first: the open settings panel is modal, and hides the page under it from the accessibility tree.
  const chosenEnvironment = await environment.inputValue();
  await page.getByRole("button", { name: "Ajustes de colección" }).click();
  const panel = page.getByRole("dialog", { name: "Ajustes de colección" });
  await expect(panel.getByLabel("Ambiente activo (preview)")).toHaveValue(chosenEnvironment);
  await panel.getByLabel("Variables base").fill('{"host":"nuevo.test"}');
  await panel.getByRole("button", { name: "Guardar variables base" }).click();
  await expect(page.getByText("Variables base guardadas")).toBeVisible();

  await panel.getByRole("button", { name: "Añadir ambiente" }).click();
  await panel.getByLabel("Nombre").last().fill("  prod  ");
  await panel.getByRole("button", { name: "Guardar ambientes" }).click();
  await expect(page.getByText("Ambientes guardados")).toBeVisible();

  const stored = (await workspaceApi(workspace, "GET", `/collections/${collectionId}`)) as {
    collection: { variables: unknown; environments: { name: string }[] };
  };
  expect(stored.collection.variables).toEqual({ host: "nuevo.test" });
  expect(stored.collection.environments.map((entry) => entry.name)).toEqual(["dev", "prod"]);
});

test("a request removed by a teammate shows the sync notice and clears the selection", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await seedCollection(workspace, "Compartida");
  const requestId = await seedRequest(workspace, collectionId, "Listado");
  await openCollection(page, workspace, "Compartida");
  const requestButton = page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Listado" });
  await expect(requestButton).toBeVisible();

  await workspaceApi(workspace, "DELETE", `/collections/${collectionId}/requests/${requestId}`);
  await requestButton.click();

  await expect(page.getByText("Sincronizando: los datos han sido actualizados por otro miembro")).toBeVisible();
  await expect(page.getByText("Elige una colección para usar variables")).toBeVisible();
});

test("deleting a collection asks first and leaves no collection selected", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await seedCollection(workspace, "Efímera");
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
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await seedCollection(workspace, "Variables");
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
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await seedCollection(workspace, "Guardada");
  await seedRequest(workspace, collectionId, "Detalle");
  await openCollection(page, workspace, "Guardada");
  const requestButton = page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Detalle" });
  await requestButton.click();
  const url = page.getByLabel("URL", { exact: true });
  await expect(url).toHaveValue("http://{{host}}/x");
  await url.fill("http://{{host}}/editado");
  await expect
    .poll(() => page.evaluate(storedDraftsText))
    .toContain("/editado");

  await page.reload();
  await page.getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Guardada" }).click();
  await requestButton.click();
  await expect(url).toHaveValue("http://{{host}}/editado");
});

/** The URLs stored in the workspace's first collection, in order. */
async function storedUrls(workspace: SeededWorkspace): Promise<string[]> {
  const { collections } = (await workspaceApi(workspace, "GET", "/collections")) as { collections: { id: string }[] };
  const [collection] = collections;
  if (!collection) return [];
  const { requests } = (await workspaceApi(workspace, "GET", `/collections/${collection.id}/requests`)) as { requests: { url: string }[] };
  return requests.map((request) => request.url);
}

/** A newcomer's road: the first collection made in the navigation, its first request typed and saved with Guardar. */
async function saveFirstRequest(page: Page, workspace: SeededWorkspace, url: string): Promise<void> {
  const tree = page.getByRole("navigation", { name: "Navegación del workspace" });
  await openWorkspace(page, workspace);
  await expect(tree.getByText("Sin colecciones")).toBeVisible();

  await tree.getByRole("button", { name: "Nueva colección" }).first().click();
  await tree.getByRole("textbox", { name: "Nombre de la nueva colección" }).fill("Primera");
  await tree.getByRole("button", { name: "Crear" }).click();
  const row = tree.getByRole("list", { name: "Colecciones" }).locator(":scope > li").filter({ has: page.getByRole("button", { name: "Primera", exact: true }) });
  await row.getByRole("button", { name: "Crear nuevo request en esta colección" }).click();

  await page.locator("#rb-url").fill(url);
  const save = page.getByRole("button", { name: "Guardar", exact: true }).first();
  await expect(save).toBeEnabled();
  await save.click();
  await page.getByRole("region", { name: "Guardar Request" }).getByRole("button", { name: "Guardar", exact: true }).click();
  await expect(page.getByText("Request guardado", { exact: true })).toBeVisible();
}

test("a newcomer's first collection takes its first request with Guardar, and Ctrl+S saves it again, without leaving the page", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await saveFirstRequest(page, workspace, "https://api.test/primera");
  await expect.poll(() => storedUrls(workspace)).toEqual(["https://api.test/primera"]);

  await page.locator("#rb-url").fill("https://api.test/primera/v2");
  await page.keyboard.press("Control+s");
  await expect(page.getByText("Request actualizado", { exact: true })).toBeVisible();
  await expect.poll(() => storedUrls(workspace)).toEqual(["https://api.test/primera/v2"]);
});

test("what is typed right after a first save, while the page fetches the new request again, stays in the editor and is what Ctrl+S saves", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  // The fetch of the new request waits until the user has typed, as it does on a slow network.
  let typed = () => {};
  const typing = new Promise<void>((resolve) => (typed = resolve));
  await page.route(/\/collections\/[^/]+\/requests\/[^/?]+$/, async (route) => {
    if (route.request().method() === "GET") await typing;
    await route.continue();
  });
  await saveFirstRequest(page, workspace, "https://api.test/primera");

  const url = page.locator("#rb-url");
  await url.press("End");
  await url.pressSequentially("/v2");
  await expect(url).toHaveValue("https://api.test/primera/v2");
  const fetched = page.waitForResponse((response) => response.request().method() === "GET" && /\/requests\/[^/?]+$/.test(response.url()));
  typed();
  await fetched;
  await expect(url).toHaveValue("https://api.test/primera/v2");

  await page.keyboard.press("Control+s");
  await expect(page.getByText("Request actualizado", { exact: true })).toBeVisible();
  await expect.poll(() => storedUrls(workspace)).toEqual(["https://api.test/primera/v2"]);
});
