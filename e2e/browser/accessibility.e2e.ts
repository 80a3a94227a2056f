import type { Locator, Page } from "@playwright/test";
import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { callApi } from "./harness/api-client";
import { seriousAxeViolations } from "./harness/axe";
import { createCollection, createRequest, openRequestInWorkspace, requestRowName, signUpWithWorkspace, type SeededWorkspace } from "./harness/seed";
import { outboxLink, SIGN_UP_PASSWORD, signUpThroughApi, storeSession, type ApiSession } from "./harness/session";

/** axe-core finds nothing serious or critical in the page as it stands; `state` names it in a failure. */
async function expectNoSeriousViolation(page: Page, state: string): Promise<void> {
  expect(await seriousAxeViolations(page), state).toEqual([]);
}

/** An organisation of the owner with one team, and a second user's request to join it. */
async function organizationWithJoinRequest(owner: ApiSession): Promise<{ id: string; name: string }> {
  const name = `Org ${Date.now().toString(36)}`;
  const { organization } = (await callApi(apiBaseUrl(), "POST", "/organizations", { body: { name }, token: owner.token })) as {
    organization: { id: string };
  };
  await callApi(apiBaseUrl(), "POST", `/organizations/${organization.id}/teams`, { body: { name: "Backend" }, token: owner.token });
  await callApi(apiBaseUrl(), "POST", `/organizations/${organization.id}/invite`, { token: owner.token });
  const inviteToken = new URL(await outboxLink(apiBaseUrl(), String(owner.user.email), "invite")).searchParams.get("token");
  const member = await signUpThroughApi(apiBaseUrl());
  await callApi(apiBaseUrl(), "POST", "/organizations/join", { body: { token: inviteToken }, token: member.token });
  return { id: organization.id, name };
}

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });
const responseArea = (page: Page) => page.getByRole("region", { name: "Respuesta" });

test("axe-core finds no serious or critical violation on the signed-out pages", async ({ page }) => {
  test.setTimeout(120_000);
  for (const path of ["/login", "/register", "/verify-email?token=no-vale", "/invite?token=no-vale", "/playground"]) {
    await page.goto(path);
    // The page has drawn and its first calls to the back end have answered.
    await expect(page.locator("#root > *").first()).toBeVisible();
    await page.waitForLoadState("networkidle");
    await expectNoSeriousViolation(page, path);
  }
});

test("axe-core finds no serious or critical violation on the organisation's tabs", async ({ page }) => {
  test.setTimeout(120_000);
  const owner = await signUpThroughApi(apiBaseUrl());
  const organization = await organizationWithJoinRequest(owner);
  await storeSession(page, owner);
  await page.goto(`/organizations?org=${organization.id}`);
  await expect(page.getByRole("button", { name: "Aprobar" })).toBeVisible();
  await expectNoSeriousViolation(page, "organisation, General");
  const tabs = page.getByRole("tab");
  for (let index = 1; index < (await tabs.count()); index += 1) {
    await tabs.nth(index).click();
    await expectNoSeriousViolation(page, `organisation, tab ${index}`);
  }
});

/** Walks every option of a select, checking the page at each. */
async function everyOption(page: Page, select: Locator, state: string): Promise<void> {
  for (const value of await select.locator("option").evaluateAll((options) => options.map((option) => (option as HTMLOptionElement).value))) {
    await select.selectOption(value);
    await expectNoSeriousViolation(page, `${state} ${value}`);
  }
}

test("axe-core finds no serious or critical violation in the workspace, its builder, answers, menus and layers", async ({ page }) => {
  test.setTimeout(240_000);
  const workspace = await signUpWithWorkspace(apiBaseUrl());
  await organizationWithJoinRequest(workspace.session);
  const collectionId = await createCollection(workspace, { name: "API" });
  await createCollection(workspace, { name: "Otra" });
  await createRequest(workspace, collectionId, { name: "Eco", url: `${echoUrl()}/eco` });
  await openRequestInWorkspace(page, workspace, "API", "Eco");
  await expect(page.getByRole("button", { name: "📝 Eco" })).toBeVisible();
  await expectNoSeriousViolation(page, "workspace");

  for (const tab of ["Params", "Headers", "Body", "Auth"]) {
    await page.getByRole("tab", { name: tab, exact: true }).first().click();
    await expectNoSeriousViolation(page, `builder tab ${tab}`);
  }
  await page.getByRole("tab", { name: "Body", exact: true }).first().click();
  await everyOption(page, page.locator("#rb-body-mode"), "body mode");
  await page.locator("#rb-body-mode").selectOption({ index: 0 });
  await page.getByRole("tab", { name: "Auth", exact: true }).first().click();
  await everyOption(page, page.locator("#rb-auth"), "auth type");
  await page.locator("#rb-auth").selectOption({ index: 0 });

  await page.getByRole("button", { name: "Enviar" }).click();
  await expect(responseArea(page).getByText("Status 200")).toBeVisible();
  await everyOption(page, responseArea(page).getByLabel("Vista"), "answer view");
  for (const tab of ["Headers", "Cookies", "Body"]) {
    await responseArea(page).getByRole("tab", { name: tab }).click();
    await expectNoSeriousViolation(page, `answer tab ${tab}`);
  }

  await page.getByRole("button", { name: "Guardar", exact: true }).click();
  await expect(page.getByRole("region", { name: "Guardar Request" })).toBeVisible();
  await expectNoSeriousViolation(page, "save panel");
  await page.getByRole("region", { name: "Guardar Request" }).getByRole("button", { name: "Cancelar" }).click();
  await page.getByRole("button", { name: "Más opciones de guardado" }).click();
  await expectNoSeriousViolation(page, "save menu");
  await page.keyboard.press("Escape");

  await sidebar(page).getByRole("button", { name: requestRowName("Eco") }).click({ button: "right" });
  await expectNoSeriousViolation(page, "request menu");
  await page.getByRole("menuitem", { name: "Mover a…" }).click();
  await expectNoSeriousViolation(page, "request menu with its submenu");
  await page.keyboard.press("Escape");
  await sidebar(page).getByRole("button", { name: "Backend" }).click({ button: "right" });
  await page.getByRole("menuitem", { name: "Eliminar Equipo" }).click();
  await expect(page.getByRole("dialog", { name: "Eliminar equipo" })).toBeVisible();
  await expectNoSeriousViolation(page, "team deletion dialog");
  await page.keyboard.press("Escape");

  await page.getByRole("button", { name: "Ajustes de colección" }).click();
  await expect(page.getByRole("dialog", { name: "Ajustes de colección" })).toBeVisible();
  await expectNoSeriousViolation(page, "collection settings");
  await page.getByRole("button", { name: "Eliminar colección" }).click();
  await expect(page.getByRole("dialog", { name: "¿Estás seguro?" })).toBeVisible();
  await expectNoSeriousViolation(page, "delete collection confirmation");
});

/** The element that has the focus, by its accessible role and name as a person would hear it. */
async function expectFocusOn(locator: Locator, step: string): Promise<void> {
  await expect(locator, `focus after: ${step}`).toBeFocused();
}

/** Presses Tab until the locator has the focus, within a bound that a page of this size never needs. */
async function tabTo(page: Page, locator: Locator, step: string, shift = false): Promise<void> {
  for (let presses = 0; presses < 60; presses += 1) {
    if (await locator.evaluate((element) => element === document.activeElement)) return;
    await page.keyboard.press(shift ? "Shift+Tab" : "Tab");
  }
  await expectFocusOn(locator, step);
}

test("the keyboard alone signs in, builds, sends, reads, and renames, moves, duplicates and deletes through the menu", async ({ page }) => {
  test.setTimeout(180_000);
  const workspace: SeededWorkspace = await signUpWithWorkspace(apiBaseUrl());
  await createCollection(workspace, { name: "Destino" });
  page.on("dialog", (dialog) => void dialog.accept());

  // Sign in.
  await page.goto("/login");
  const email = page.getByLabel("Email");
  await tabTo(page, email, "the sign-in page opens");
  await page.keyboard.type(String(workspace.session.user.email));
  await page.keyboard.press("Tab");
  await page.keyboard.type(SIGN_UP_PASSWORD);
  await page.keyboard.press("Enter");

  // Open the workspace.
  const openButton = page.getByRole("button", { name: `Abrir ${workspace.workspaceLabel}` });
  await expect(openButton).toBeVisible();
  await tabTo(page, openButton, "signing in");
  await page.keyboard.press("Enter");

  // Create a collection: the new row takes the focus.
  const newCollection = sidebar(page).getByRole("button", { name: "Nueva colección", exact: true }).first();
  await tabTo(page, newCollection, "opening the workspace");
  await page.keyboard.press("Enter");
  const field = page.getByRole("textbox", { name: "Nombre de la nueva colección" });
  await expectFocusOn(field, "the new-collection button");
  await page.keyboard.type("Teclado");
  await page.keyboard.press("Enter");
  const collectionButton = sidebar(page).getByRole("button", { name: "Teclado", exact: true });
  await expectFocusOn(collectionButton, "creating the collection");

  // A request from the collection's menu: Shift+F10, the first entry is "Nuevo Request".
  await page.keyboard.press("Shift+F10");
  await expectFocusOn(page.getByRole("menuitem", { name: "Nuevo Request" }), "Shift+F10 on the collection");
  await page.keyboard.press("Enter");
  const url = page.getByLabel("URL", { exact: true });
  await tabTo(page, url, "starting the request");
  await page.keyboard.type(`${echoUrl()}/teclado`);

  // Send, read the answer: the focus comes back to "Enviar".
  const send = page.getByRole("button", { name: "Enviar" });
  await tabTo(page, send, "typing the URL");
  await page.keyboard.press("Enter");
  await expect(responseArea(page).getByText("Status 200")).toBeVisible();
  await expectFocusOn(send, "sending");
  await expect(responseArea(page).getByRole("list", { name: "Árbol JSON" }).getByText('"/teclado"')).toBeVisible();

  // Switch views with the keyboard.
  const view = responseArea(page).getByLabel("Vista");
  await tabTo(page, view, "reading the answer");
  await page.keyboard.press("ArrowDown");
  await expect(view).not.toHaveValue("pretty");
  await expectFocusOn(view, "switching the view");
  // The answer's tabs are one Tab stop, the chosen one; the arrows move between them.
  await tabTo(page, responseArea(page).getByRole("tab", { name: "Body" }), "switching the view", true);
  await page.keyboard.press("ArrowRight");
  await expectFocusOn(responseArea(page).getByRole("tab", { name: "Headers" }), "the arrow in the answer's tabs");
  await expect(responseArea(page).getByRole("cell", { name: "content-type" })).toBeVisible();

  // Save it into the collection: the focus comes back to "Guardar".
  const save = page.getByRole("button", { name: "Guardar", exact: true });
  await tabTo(page, save, "the headers tab", true);
  await page.keyboard.press("Enter");
  const panel = page.getByRole("region", { name: "Guardar Request" });
  const name = panel.getByLabel("Nombre");
  await tabTo(page, name, "opening the save panel");
  await page.keyboard.type("Pulsado");
  await tabTo(page, panel.getByRole("button", { name: "Guardar", exact: true }), "naming the request");
  await page.keyboard.press("Enter");
  await expect(panel).toBeHidden();
  await expectFocusOn(save, "saving");

  // Rename in the title; Escape on a second edit leaves the name and gives the focus to the title.
  const title = page.getByRole("button", { name: "📝 Pulsado" });
  await tabTo(page, title, "saving", true);
  await page.keyboard.press("Enter");
  await expectFocusOn(page.getByRole("textbox", { name: "Nombre del request" }), "editing the title");
  await page.keyboard.press("ControlOrMeta+a");
  await page.keyboard.type("Renombrado");
  await page.keyboard.press("Enter");
  const renamedTitle = page.getByRole("button", { name: "📝 Renombrado" });
  await expectFocusOn(renamedTitle, "renaming in the title");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Escape");
  await expectFocusOn(renamedTitle, "Escape in the title");

  // Move through the context menu: the moved row takes the focus.
  const row = sidebar(page).getByRole("button", { name: requestRowName("Renombrado") });
  await tabTo(page, row.first(), "the title", true);
  await page.keyboard.press("Shift+F10");
  await expectFocusOn(page.getByRole("menuitem", { name: "Duplicar" }), "Shift+F10 on the request");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowRight");
  await expectFocusOn(page.getByRole("menuitem", { name: "Destino" }), "opening the submenu");
  await page.keyboard.press("Enter");
  await expect(page.getByText("Request movido")).toBeVisible();
  const destination = sidebar(page)
    .getByRole("list", { name: "Colecciones" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("button", { name: "Destino", exact: true }) });
  const movedRow = destination.getByRole("button", { name: requestRowName("Renombrado") });
  await expectFocusOn(movedRow, "moving the request");

  // Escape closes the menu and gives the focus back to the row.
  await page.keyboard.press("ContextMenu");
  await expectFocusOn(page.getByRole("menuitem", { name: "Duplicar" }), "the menu key on the request");
  await page.keyboard.press("Escape");
  await expect(page.getByRole("menu")).toBeHidden();
  await expectFocusOn(movedRow, "Escape in the menu");

  // Duplicate, then delete through the menu: the next row takes the focus.
  await page.keyboard.press("Shift+F10");
  await page.keyboard.press("Enter");
  const rows = destination.getByRole("list", { name: "Requests" }).getByRole("button", { name: /^GET / });
  await expect(rows).toHaveCount(2);
  await expectFocusOn(movedRow, "duplicating");
  await page.keyboard.press("Shift+F10");
  await page.keyboard.press("End");
  await expectFocusOn(page.getByRole("menuitem", { name: "Eliminar" }), "End in the menu");
  await page.keyboard.press("Enter");
  await expect(rows).toHaveCount(1);
  await expectFocusOn(rows.first(), "deleting the request");

  // The collection's settings and its delete confirmation close with Escape, topmost first.
  const settings = page.getByRole("button", { name: "Ajustes de colección" });
  await tabTo(page, settings, "deleting the request");
  await page.keyboard.press("Enter");
  const settingsPanel = page.getByRole("dialog", { name: "Ajustes de colección" });
  await expect(settingsPanel).toBeVisible();
  await expect(settingsPanel.locator(":focus")).toHaveCount(1);
  const deleteCollection = settingsPanel.getByRole("button", { name: "Eliminar colección" });
  await tabTo(page, deleteCollection, "opening the settings");
  await page.keyboard.press("Enter");
  const confirmation = page.getByRole("dialog", { name: "¿Estás seguro?" });
  await expect(confirmation.locator(":focus")).toHaveCount(1);
  for (let presses = 0; presses < 8; presses += 1) {
    await page.keyboard.press(presses % 3 === 2 ? "Shift+Tab" : "Tab");
    await expect(confirmation.locator(":focus"), "Tab in the confirmation").toHaveCount(1);
  }
  await page.keyboard.press("Escape");
  await expect(confirmation).toBeHidden();
  await expect(settingsPanel).toBeVisible();
  await expectFocusOn(deleteCollection, "Escape in the confirmation");
  await page.keyboard.press("Escape");
  await expect(settingsPanel).toBeHidden();
  await expectFocusOn(settings, "Escape in the settings");
});
