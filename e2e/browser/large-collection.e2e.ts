import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { createCollection, createRequest, createRequests, openWorkspace, signUpWithWorkspace, workspaceApi, type SeededWorkspace } from "./harness/seed";

const SIZE = 20_000;
/** What a few screens of rows hold; far fewer than the collection. */
const FEW_ITEMS = 200;

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });
const collectionRow = (page: Page, name: string) =>
  sidebar(page).getByRole("list", { name: "Colecciones" }).locator(":scope > li").filter({ has: page.getByRole("button", { name, exact: true }) });
const requestButton = (page: Page, collection: string, name: string) =>
  collectionRow(page, collection).getByRole("list", { name: "Requests" }).getByRole("button", { name: `GET ${name}`, exact: true });
/** Every item the tree holds, the empty ones that keep the places of rows not drawn included. */
const treeItems = (page: Page) => sidebar(page).locator("li").count();

async function storedNames(workspace: SeededWorkspace, collectionId: string): Promise<string[]> {
  const answer = (await workspaceApi(workspace, "GET", `/collections/${collectionId}/requests`)) as { requests: { name: string; position: number }[] };
  return [...answer.requests].sort((a, b) => a.position - b.position).map((request) => request.name);
}

test("a collection of 20,000 requests expands, scrolls to its end, opens, renames and moves its last request, drawing a few screens of rows", async ({ page }) => {
  test.setTimeout(300_000);
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  const largeId = await createCollection(workspace, { name: "Grande" });
  const targetId = await createCollection(workspace, { name: "Destino" });
  await createRequest(workspace, targetId, { name: "Ya estaba", url: "https://api.test/ya" });
  await createRequests(workspace, largeId, SIZE, (index) => ({ name: `Petición ${index + 1}`, url: `https://api.test/${index}` }));
  const last = (await storedNames(workspace, largeId)).at(-1) as string;

  await openWorkspace(page, workspace);
  const first = requestButton(page, "Grande", (await storedNames(workspace, largeId))[0] as string);
  await expect(first).toBeVisible({ timeout: 60_000 });
  await collectionRow(page, "Grande").getByRole("button", { name: "Contraer colección" }).click();
  await expect(first).toBeHidden();
  await collectionRow(page, "Grande").getByRole("button", { name: "Expandir colección" }).click();
  await expect(first).toBeVisible();
  expect(await treeItems(page)).toBeLessThan(FEW_ITEMS);

  await sidebar(page).evaluate((tree) => tree.scrollTo({ top: tree.scrollHeight }));
  await expect(requestButton(page, "Grande", last)).toBeVisible();
  await expect(first).toHaveCount(0);
  expect(await treeItems(page)).toBeLessThan(FEW_ITEMS);

  await requestButton(page, "Grande", last).click();
  const title = page.getByRole("button", { name: `📝 ${last}` });
  await expect(title).toBeVisible();
  await title.click();
  const titleField = page.getByRole("textbox", { name: "Nombre del request" });
  await titleField.fill("Renombrada");
  await titleField.press("Enter");
  await expect(page.getByText("Nombre actualizado")).toBeVisible();
  await expect(requestButton(page, "Grande", "Renombrada")).toBeVisible();
  await expect.poll(async () => (await storedNames(workspace, largeId)).at(-1)).toBe("Renombrada");

  // One place up: the order sent names every request of the collection.
  const beforeLast = (await storedNames(workspace, largeId)).at(-2) as string;
  await requestButton(page, "Grande", "Renombrada").locator("xpath=ancestor::li[1]").getByRole("button", { name: "Subir request" }).click();
  await expect.poll(async () => (await storedNames(workspace, largeId)).slice(-2), { timeout: 60_000 }).toEqual(["Renombrada", beforeLast]);
  await expect(page.getByText("demasiado grande")).toHaveCount(0);

  await requestButton(page, "Grande", "Renombrada").click({ button: "right" });
  const menu = page.getByRole("menu");
  await menu.getByRole("menuitem", { name: "Mover a…" }).click();
  await menu.getByRole("menuitem", { name: "Destino" }).click();
  await expect(page.getByText("Request movido")).toBeVisible();
  await expect(requestButton(page, "Destino", "Renombrada")).toBeVisible();
  await expect(requestButton(page, "Grande", "Renombrada")).toHaveCount(0);
  expect(await storedNames(workspace, targetId)).toEqual(["Ya estaba", "Renombrada"]);
  expect(await storedNames(workspace, largeId)).toHaveLength(SIZE - 1);
  expect(await treeItems(page)).toBeLessThan(FEW_ITEMS);
});
