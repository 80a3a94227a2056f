import { apiBaseUrl, expect, test } from "./fixtures";
import { signUpThroughApi, storeSession } from "./harness/session";

test("an owner creates an organisation and a team, renames it and sees its invitation link", async ({ page }) => {
  const owner = await signUpThroughApi(apiBaseUrl());
  await storeSession(page, owner);
  const name = `Org ${Date.now().toString(36)}`;

  await page.goto("/organizations");
  await expect(page.getByText("Aún no tienes organizaciones.")).toBeVisible();
  await page.getByPlaceholder("Nombre", { exact: true }).fill(name);
  await page.getByRole("button", { name: "Crear", exact: true }).click();
  await expect(page).toHaveURL(/\/organizations\?org=[0-9a-f]{24}$/);
  await expect(page.getByRole("heading", { name })).toBeVisible();

  await page.getByPlaceholder("Nombre del equipo").fill("Backend");
  await page.getByRole("button", { name: "Crear equipo" }).click();
  await expect(page.getByRole("group", { name: "Equipo Backend" })).toBeVisible();

  const renamed = `${name} bis`;
  await page.locator("#org-name-edit").fill(renamed);
  await page.getByRole("button", { name: "Guardar nombre" }).click();
  await expect(page.getByRole("heading", { name: renamed })).toBeVisible();
  await expect(page.getByRole("navigation", { name: "Tus organizaciones" }).getByText(renamed)).toBeVisible();

  await page.getByRole("button", { name: "Generar enlace" }).click();
  await expect(page.getByRole("button", { name: "Regenerar enlace" })).toBeVisible();
  await expect(page.getByText(/^quarnhub:\/\/.*token=/)).toBeVisible();
});
