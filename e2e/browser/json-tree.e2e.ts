import type { Server } from "node:http";
import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { LONG_STRING_LENGTH, NUMBERS_AS_WRITTEN, startLargeAnswerServer, treeAnswers, type LargeAnswerServer } from "./harness/large-answer-server";
import { createCollection, createRequest, openRequestInWorkspace, signUpWithWorkspace } from "./harness/seed";

/** How long the long string may take to be read, held and drawn under a loaded machine. */
const DRAWN_WITHIN_MS = 120_000;

const { numbers, longString } = treeAnswers();
let answers: LargeAnswerServer;
let server: Server;

test.beforeAll(async () => {
  answers = await startLargeAnswerServer([numbers, longString]);
  server = answers.server;
});

test.afterAll(() => new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve())));

const responseArea = (page: Page) => page.getByRole("region", { name: "Respuesta" });
const tree = (page: Page) => responseArea(page).getByRole("list", { name: "Árbol JSON" });

/** Signs up, stores the requests in the collection "Árbol" and opens the first. */
async function openRequests(page: Page, requests: { name: string; url: string }[]) {
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const collectionId = await createCollection(workspace, { name: "Árbol" });
  for (const request of requests) await createRequest(workspace, collectionId, { ...request, method: "GET" });
  await openRequestInWorkspace(page, workspace, "Árbol", requests[0]!.name);
}

test("the tree draws numbers as the answer wrote them, and copies the parsed value", async ({ page, context }) => {
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await openRequests(page, [{ name: numbers.name, url: answers.url(numbers) }]);
  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(tree(page).locator("ul > li")).toHaveText(NUMBERS_AS_WRITTEN.drawn);

  await responseArea(page).getByRole("button", { name: "Copiar respuesta" }).click();
  await expect(page.getByText("Copiado al portapapeles")).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(`${JSON.stringify(JSON.parse(NUMBERS_AS_WRITTEN.body), null, 2)}\n`);
  await responseArea(page).getByLabel("Vista").selectOption("raw");
  await expect(responseArea(page).getByRole("region", { name: "Texto del cuerpo" })).toContainText(NUMBERS_AS_WRITTEN.body);
});

test("a string of 20 MB is drawn cut, and whole on demand a screen at a time", async ({ page }) => {
  test.setTimeout(300_000);
  await openRequests(page, [{ name: longString.name, url: answers.url(longString) }]);
  await page.getByRole("button", { name: "Enviar" }).click();
  const entry = tree(page).locator("ul > li").first();
  await expect(entry).toContainText(`"${"s".repeat(200)}`, { timeout: DRAWN_WITHIN_MS });
  expect((await entry.textContent())!.length).toBeLessThan(2_000);

  const characters = new Intl.NumberFormat("es").format(LONG_STRING_LENGTH + 2);
  await entry.getByRole("button", { name: `Ver valor completo (${characters} caracteres)` }).click();
  const whole = entry.getByRole("region", { name: "Valor completo" });
  await expect(whole).toContainText(`"${"s".repeat(40)}`, { timeout: DRAWN_WITHIN_MS });
  await whole.evaluate((box) => (box.scrollTop = box.scrollHeight));
  await expect(whole).toContainText(`${"s".repeat(10)}"`, { timeout: DRAWN_WITHIN_MS });
  expect((await whole.textContent())!.length).toBeLessThan(100_000);
});

test("a send that fails after another request was opened is notified, not shown under that request", async ({ page }) => {
  await openRequests(page, [
    { name: "Sin respuesta", url: answers.heldUrl },
    { name: "Eco", url: answers.url(numbers) },
  ]);
  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(page.getByRole("button", { name: "Enviando…" })).toBeVisible();
  await page.getByRole("list", { name: "Requests" }).getByRole("button", { name: "GET Eco", exact: true }).click();
  await expect(page.getByRole("textbox", { name: "URL", exact: true })).toHaveValue(answers.url(numbers));
  answers.dropHeld();

  await expect(page.locator("[data-sonner-toast]").filter({ hasText: "Failed to fetch" })).toBeVisible();
  await expect(page.getByRole("button", { name: "Enviar" })).toBeEnabled();
  await expect(page.getByRole("alert")).toHaveCount(0);
  await expect(responseArea(page).getByText("· sin datos")).toBeVisible();
});
