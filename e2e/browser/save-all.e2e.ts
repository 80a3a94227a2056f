import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { createCollection, openCollectionInWorkspace, signUpWithWorkspace, workspaceApi } from "./harness/seed";

test("save-all of the open draft moves the editor to the stored request, which a later save updates in place", async ({ page }) => {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Todo junto", variables: { base: echoUrl() } });
  const storedRequests = async () => {
    const { requests } = (await workspaceApi(workspace, "GET", `/collections/${collectionId}/requests`)) as {
      requests: { id: string; url: string }[];
    };
    return requests;
  };
  await openCollectionInWorkspace(page, workspace, "Todo junto");
  await expect(page.getByRole("heading", { level: 1, name: "Todo junto" })).toBeVisible();

  await page.getByRole("button", { name: "➕ Crear nuevo Request" }).click();
  const url = page.getByLabel("URL", { exact: true });
  await url.fill("{{base}}/nuevo");
  await expect(page.getByText("📝 Cambios locales pendientes")).toBeVisible();

  await page.getByRole("button", { name: "Guardar todo" }).click();
  await expect(page.getByText("✅ Todos los cambios se guardaron correctamente.", { exact: true })).toBeVisible();
  await expect.poll(async () => (await storedRequests()).map((request) => request.url)).toEqual(["{{base}}/nuevo"]);
  await expect(page.getByText("📝 Cambios locales pendientes")).toHaveCount(0);
  await expect(url).toHaveValue("{{base}}/nuevo");

  await url.fill("{{base}}/editado");
  await page.getByRole("button", { name: "Guardar", exact: true }).first().click();
  const panel = page.getByRole("region", { name: "Guardar Request" });
  await panel.getByRole("button", { name: "Actualizar" }).click();
  await expect(page.getByText("Request actualizado", { exact: true })).toBeVisible();
  expect((await storedRequests()).map((request) => request.url)).toEqual(["{{base}}/editado"]);
});
