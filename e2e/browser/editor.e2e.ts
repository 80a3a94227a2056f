import type { Page } from "@playwright/test";
import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { createCollection, createRequest, openRequestInWorkspace, signUpWithWorkspace, workspaceApi } from "./harness/seed";

/** A user whose private workspace has the collection "Editor" with one POST request in it. */
async function openSeededRequest(page: Page) {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Editor", variables: { base: echoUrl(), user: "ana" } });
  const requestId = await createRequest(workspace, collectionId, { name: "Alta", method: "POST", url: "{{base}}/alta" });
  await openRequestInWorkspace(page, workspace, "Editor", "Alta");
  await expect(page.getByRole("button", { name: "📝 Alta" })).toBeVisible();
  return { workspace, collectionId, requestId };
}

test("every part of the editor reaches the request that is sent", async ({ page }) => {
  const errors: Error[] = [];
  page.on("pageerror", (error) => errors.push(error));
  await openSeededRequest(page);

  const url = page.getByLabel("URL", { exact: true });
  await url.fill("{{base}}/alta/{{ falta }}");
  await expect(page.getByText(/^Resuelta:/)).toHaveText(`Resuelta: ${echoUrl()}/alta/{{falta}}`);
  await url.fill("{{base}}/alta");

  const panel = page.getByRole("tabpanel");
  await panel.getByRole("textbox", { name: "Clave" }).fill("q");
  await panel.getByRole("textbox", { name: "Valor" }).fill("uno dos");

  await page.getByRole("tab", { name: "Headers" }).click();
  await panel.getByRole("textbox", { name: "Header" }).fill("X-Prueba");
  await panel.getByPlaceholder("Valor").fill("si");

  await page.getByRole("tab", { name: "Body" }).click();
  await page.getByLabel("Tipo de Body").selectOption("form-data");
  await panel.getByRole("textbox", { name: "Clave" }).fill("nota");
  await panel.getByRole("textbox", { name: "Valor" }).fill("{{user}}");
  await panel.getByRole("button", { name: "Añadir fila" }).click();
  await panel.getByRole("textbox", { name: "Clave" }).nth(1).fill("adjunto");
  await panel.getByRole("combobox", { name: "Tipo", exact: true }).nth(1).selectOption("file");
  const chooser = page.waitForEvent("filechooser");
  await panel.getByRole("button", { name: "Seleccionar archivo" }).click();
  await (await chooser).setFiles({ name: "saludo.txt", mimeType: "text/plain", buffer: Buffer.from("hola desde archivo") });
  await expect(panel.getByRole("button", { name: "saludo.txt" })).toBeVisible();

  await page.getByRole("tab", { name: "Auth" }).click();
  await page.getByRole("combobox", { name: "Auth" }).selectOption("basic");
  await page.getByLabel("Username").fill("{{user}}");
  await page.getByLabel("Password").fill("pw");

  // The echo server answers with the request as it arrived.
  const answered = page.waitForResponse((response) => response.url().startsWith(`${echoUrl()}/alta`) && response.request().method() === "POST");
  await page.getByRole("button", { name: "Enviar" }).click();
  const response = await answered;
  expect(response.url()).toBe(`${echoUrl()}/alta?q=uno+dos`);
  // Read as the page shows it: the page takes the answer's body as a blob, which the browser's
  // developer tools do not record.
  await page.getByLabel("Vista").selectOption("raw");
  const raw = page.getByRole("region", { name: "Respuesta" }).getByRole("tabpanel").locator("pre");
  await expect(raw).toContainText('"headers"');
  const echoed = JSON.parse((await raw.textContent()) ?? "") as { headers: Record<string, string>; body: string };
  expect(echoed.headers["x-prueba"]).toBe("si");
  expect(echoed.headers.authorization).toBe(`Basic ${Buffer.from("ana:pw").toString("base64")}`);
  expect(echoed.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
  const body = echoed.body;
  expect(body).toMatch(/name="nota"\r\n\r\nana\r\n/);
  expect(body).toMatch(/name="adjunto"; filename="saludo.txt"[\s\S]*hola desde archivo/);
  expect(errors).toEqual([]);
});

test("the raw body is coloured as JSON and the divider stops at its limits", async ({ page }) => {
  await openSeededRequest(page);
  await page.getByRole("tab", { name: "Body" }).click();
  await page.getByLabel("Tipo de Body").selectOption("raw");
  const editor = page.getByLabel("Contenido");
  await editor.fill('{"saludo": "<hola>"}');
  await expect(editor.locator(".token.property")).toHaveText('"saludo"');

  const divider = page.getByRole("separator", { name: "Redimensionar editor y respuesta" });
  const card = divider.locator("..");
  const cardBox = (await card.boundingBox())!;
  const editorPane = divider.locator("xpath=preceding-sibling::div[1]");
  for (const [targetY, percent] of [
    [cardBox.y - 200, 30],
    [cardBox.y + cardBox.height + 200, 72],
  ] as const) {
    const dividerBox = (await divider.boundingBox())!;
    await page.mouse.move(dividerBox.x + 20, dividerBox.y + 10);
    await page.mouse.down();
    await page.mouse.move(dividerBox.x + 20, targetY, { steps: 4 });
    await expect(page.locator("body")).toHaveCSS("cursor", "row-resize");
    await page.mouse.up();
    const height = (await editorPane.boundingBox())!.height;
    expect(Math.abs(height - Math.max(220, (cardBox.height * percent) / 100))).toBeLessThan(2);
  }
  await expect(page.locator("body")).not.toHaveCSS("cursor", "row-resize");
});

test("a binary body of several megabytes is saved with its request", async ({ page }) => {
  const { workspace, collectionId, requestId } = await openSeededRequest(page);
  // As large as the page can still keep in its own storage while the request is edited.
  const file = Buffer.alloc(3 * 1024 * 1024, 7);
  await page.getByRole("tab", { name: "Body" }).click();
  await page.getByLabel("Tipo de Body").selectOption("binary");
  await page.getByLabel("Archivo (binary)").setInputFiles({ name: "grande.bin", mimeType: "application/octet-stream", buffer: file });
  await expect(page.getByText("Seleccionado: grande.bin")).toBeVisible();

  await page.getByRole("button", { name: "Guardar", exact: true }).first().click();
  await page.getByRole("region", { name: "Guardar Request" }).getByRole("button", { name: "Actualizar" }).click();
  await expect(page.getByText("Request actualizado", { exact: true })).toBeVisible();
  const { request } = (await workspaceApi(workspace, "GET", `/collections/${collectionId}/requests/${requestId}`)) as {
    request: { body: { mode: string; content: string; meta: { fileName?: string } } };
  };
  expect(request.body.mode).toBe("binary");
  expect(request.body.meta.fileName).toBe("grande.bin");
  expect(request.body.content).toBe(file.toString("base64"));
});
