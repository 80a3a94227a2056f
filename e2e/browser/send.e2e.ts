import type { Page } from "@playwright/test";
import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { createCollection, createRequest, openRequestInWorkspace, signUpWithWorkspace, type SeededRequest } from "./harness/seed";

/** Signs up, creates the collection "Envíos" holding the given GET requests and opens the first. */
async function openCollectionRequest(page: Page, requests: SeededRequest[]) {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Envíos", variables: { base: echoUrl(), who: "ana" } });
  for (const request of requests) await createRequest(workspace, collectionId, request);
  await openRequestInWorkspace(page, workspace, "Envíos", requests[0]!.name);
}

const responseArea = (page: Page) => page.getByRole("region", { name: "Respuesta" });

test("a sent request shows its status, headers and body in every view", async ({ page }) => {
  const errors: Error[] = [];
  page.on("pageerror", (error) => errors.push(error));
  await openCollectionRequest(page, [
    { name: "Eco", url: "{{base}}/eco/{{who}}", headers: [{ key: "X-Quien", value: "{{who}}", active: true }] },
  ]);
  const area = responseArea(page);
  await expect(area.getByText("· sin datos")).toBeVisible();

  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(area.getByText("Status 200")).toBeVisible();
  await expect(area.getByText(/^Time \d+ ms$/)).toBeVisible();
  await expect(area.getByText("fetch", { exact: true })).toBeVisible();
  await expect(page.getByText(/^HTTP 200 · \d+ ms$/)).toBeVisible();

  // Pretty: the echoed request as a tree; the URL was resolved, the header value went as typed.
  const tree = area.getByRole("list", { name: "Árbol JSON" });
  await expect(tree.getByText('"/eco/ana"')).toBeVisible();
  await tree.getByRole("button", { name: /headers/ }).click();
  await expect(tree.getByText('"{{who}}"')).toBeVisible();

  const view = area.getByLabel("Vista");
  await view.selectOption("raw");
  await expect(area.locator("pre")).toContainText('"path":"/eco/ana"');
  await view.selectOption("hex");
  await expect(area.getByRole("region", { name: "Volcado hexadecimal" })).toContainText("00000000  7b 22");
  await view.selectOption("base64");
  await expect(area.getByRole("region", { name: "Base64" })).toContainText("eyJ");
  await expect(area.getByLabel("Formato")).toBeDisabled();
  await expect(area.getByLabel("Formato")).toHaveValue("json");

  await area.getByRole("tab", { name: "Headers" }).click();
  await expect(area.getByRole("cell", { name: "content-type" })).toBeVisible();
  await expect(area.getByRole("cell", { name: "application/json" })).toBeVisible();
  await area.getByRole("tab", { name: "Cookies" }).click();
  await expect(area.getByText(/No hay cookies visibles/)).toBeVisible();

  const download = page.waitForEvent("download");
  await area.getByRole("button", { name: "Descargar" }).click();
  expect((await download).suggestedFilename()).toMatch(/^response-200-cookies-\d+\.txt$/);
  await expect(page.getByText("Descarga iniciada")).toBeVisible();
  expect(errors).toEqual([]);
});

test("an error status is shown and warned, and opening another request clears the answer", async ({ page }) => {
  await openCollectionRequest(page, [
    { name: "Falla", url: "{{base}}/respond/404?type=text/html&body=%3Ch1%3ENo%3C/h1%3E" },
    { name: "Otra", url: "{{base}}/otra" },
  ]);
  const area = responseArea(page);
  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(area.getByText("Status 404")).toBeVisible();
  await expect(page.getByText(/^HTTP 404 · \d+ ms$/)).toBeVisible();
  await expect(area.getByLabel("Formato")).toHaveValue("html");
  await area.getByLabel("Vista").selectOption("preview");
  await expect(area.frameLocator('iframe[title="Preview HTML"]').getByRole("heading", { name: "No" })).toBeVisible();

  await page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "Otra" }).click();
  await expect(area.getByText("· sin datos")).toBeVisible();
  // The chosen view stays for the next answer.
  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(area.getByText("Status 200")).toBeVisible();
  await expect(area.getByLabel("Vista")).toHaveValue("preview");
});

test("an unreachable address fails on the error line", async ({ page }) => {
  await openCollectionRequest(page, [{ name: "Cerrado", url: "http://127.0.0.1:9/nada" }]);
  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(page.getByRole("alert").filter({ hasText: "Failed to fetch" })).toBeVisible();
  await expect(page.getByRole("button", { name: "Enviar" })).toBeEnabled();
});
