import type { Page } from "@playwright/test";
import { createCollection, createRequest, requestRowName, signUpWithWorkspace, workspaceApi, type SeededWorkspace } from "./harness/seed";
import { storeSession } from "./harness/session";
import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { storedDraftCount } from "./harness/stored-drafts";

interface Seeded {
  workspace: SeededWorkspace;
  collectionId: string;
  requestId: string;
}

/** A confirmed user with one collection holding one stored request. */
async function seed(): Promise<Seeded> {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Guardados", variables: { base: echoUrl() } });
  const requestId = await createRequest(workspace, collectionId, { name: "Usuarios", url: "{{base}}/users" });
  return { workspace, collectionId, requestId };
}

async function storedRequests(seeded: Seeded) {
  const { requests } = (await workspaceApi(seeded.workspace, "GET", `/collections/${seeded.collectionId}/requests`)) as {
    requests: { id: string; name: string; url: string }[];
  };
  return requests;
}

const navigation = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });

async function openCollection(page: Page) {
  await page.goto("/workspace");
  await selectCollection(page);
}

async function selectCollection(page: Page) {
  await navigation(page).getByRole("list", { name: "Workspaces" }).getByRole("button", { name: "Mi workspace" }).click();
  await navigation(page).getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Guardados" }).click();
}

async function openRequest(page: Page, name: string) {
  await navigation(page).getByRole("list", { name: "Requests" }).getByRole("button", { name: requestRowName(name) }).click();
  await expect(page.locator("#rb-url")).toBeVisible();
}

const panel = (page: Page) => page.getByRole("region", { name: "Guardar Request" });
const notice = (page: Page, text: string) => page.getByText(text, { exact: true });

test.describe("keeping and saving requests", () => {
  let seeded: Seeded;

  test.beforeEach(async ({ page }) => {
    seeded = await seed();
    await storeSession(page, seeded.workspace.session);
  });

  test("an unsaved edit of a stored request comes back after a reload", async ({ page }) => {
    await openCollection(page);
    await openRequest(page, "Usuarios");
    await page.locator("#rb-url").fill("{{base}}/users?page=2");
    await expect(page.getByText("📝 Cambios locales pendientes")).toBeVisible();

    await page.reload();
    await selectCollection(page);
    await openRequest(page, "Usuarios");
    await expect(page.locator("#rb-url")).toHaveValue("{{base}}/users?page=2");
    await expect(page.getByText("📝 Cambios locales pendientes")).toBeVisible();
  });

  test("a draft typed into survives a reload", async ({ page }) => {
    await openCollection(page);
    await page.getByRole("button", { name: "➕ Crear nuevo Request" }).click();
    await page.locator("#rb-url").fill("{{base}}/draft");
    // The draft is written a moment after the last keystroke; a reload right away must not lose it.
    await page.reload();
    await selectCollection(page);
    await openRequest(page, "Sin título");
    await expect(page.locator("#rb-url")).toHaveValue("{{base}}/draft");
  });

  test("save in place keeps placeholders, save as copy adds a request, rename changes only the name", async ({ page }) => {
    await openCollection(page);
    await openRequest(page, "Usuarios");
    await page.locator("#rb-url").fill("{{base}}/users/1");

    await page.getByRole("button", { name: "Guardar", exact: true }).first().click();
    await expect(panel(page).getByLabel("Nombre")).toHaveValue("Usuarios");
    await panel(page).getByRole("button", { name: "Actualizar" }).click();
    await expect(notice(page, "Request actualizado")).toBeVisible();
    await expect(panel(page)).toHaveCount(0);
    expect((await storedRequests(seeded)).find((request) => request.id === seeded.requestId)?.url).toBe("{{base}}/users/1");

    await page.getByRole("button", { name: "Más opciones de guardado" }).click();
    await page.getByRole("menuitem", { name: "Guardar como copia" }).click();
    await expect(panel(page).getByLabel("Nombre")).toHaveValue("Usuarios (copia)");
    await panel(page).getByRole("button", { name: "Guardar copia" }).click();
    await expect(notice(page, "Copia guardada")).toBeVisible();
    await expect.poll(async () => (await storedRequests(seeded)).map((request) => request.name).sort()).toEqual(["Usuarios", "Usuarios (copia)"]);

    await openRequest(page, "Usuarios");
    await page.getByRole("button", { name: "📝 Usuarios" }).click();
    const title = page.getByRole("textbox", { name: "Nombre del request" });
    await title.fill("Usuarios activos");
    await title.press("Enter");
    await expect(notice(page, "Nombre actualizado")).toBeVisible();
    await expect.poll(async () => (await storedRequests(seeded)).find((request) => request.id === seeded.requestId)?.name).toBe("Usuarios activos");
  });

  test("save-all stores the edit buffers and drafts and says so", async ({ page }) => {
    await openCollection(page);
    await openRequest(page, "Usuarios");
    await page.locator("#rb-url").fill("{{base}}/all");
    await navigation(page).getByRole("list", { name: "Colecciones" }).getByRole("button", { name: "Guardados" }).click();
    await page.getByRole("button", { name: "➕ Crear nuevo Request" }).click();
    await page.locator("#rb-url").fill("{{base}}/nuevo");

    await page.getByRole("button", { name: "Guardar todo" }).click();
    await expect(notice(page, "✅ Todos los cambios se guardaron correctamente.")).toBeVisible();
    const stored = await storedRequests(seeded);
    expect(stored.map((request) => request.url).sort()).toEqual(["{{base}}/all", "{{base}}/nuevo"]);
    await expect.poll(() => page.evaluate(storedDraftCount)).toBe(0);
  });
});
