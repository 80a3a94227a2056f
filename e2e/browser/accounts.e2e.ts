import type { Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { signUpThroughApi } from "./harness/session";

function notifications(page: Page) {
  return page.getByRole("region", { name: /notifications/i });
}

async function storedSession(page: Page): Promise<{ token?: string; rememberMe?: boolean } | null> {
  const text = await page.evaluate(() => window.localStorage.getItem("quarnhub-auth"));
  return text ? (JSON.parse(text) as { state: { token?: string; rememberMe?: boolean } }).state : null;
}

test("a visitor registers through the page and is sent to confirm the address", async ({ page }) => {
  const tag = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e6)}`;
  const registrations: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("/auth/register") && request.method() === "POST") registrations.push(request.postData() ?? "");
  });

  await page.goto("/");
  await page.getByRole("link", { name: "Crear Cuenta" }).click();
  await expect(page).toHaveURL((url) => url.pathname === "/register");

  await page.getByLabel("Usuario").fill(`reg${tag}`);
  await page.getByLabel("Email").fill(`reg-${tag}@example.test`);
  await page.getByLabel("Nombre").fill("Ana");
  await page.getByLabel("Apellidos").fill("López");
  await page.getByLabel("Fecha de nacimiento").fill("1990-05-01");
  await page.getByLabel("Contraseña (mín. 8)").fill("1234567");
  await page.getByRole("button", { name: "Registrarse" }).click();

  // Seven characters fail the web view's own check: nothing is sent.
  await expect(notifications(page).getByText("Revisa los campos del formulario.")).toBeVisible();
  expect(await page.getByLabel("Contraseña (mín. 8)").evaluate((input: HTMLInputElement) => input.validity.tooShort)).toBe(true);
  expect(registrations).toEqual([]);

  await page.getByLabel("Contraseña (mín. 8)").fill("clave-larga");
  await page.getByLabel("Tipo de uso").selectOption("enterprise");
  await page.getByRole("button", { name: "Registrarse" }).click();

  await expect(page).toHaveURL((url) => url.pathname === "/verify-email");
  await expect(notifications(page).getByText("Cuenta creada")).toBeVisible();
  expect(registrations).toHaveLength(1);
  expect(JSON.parse(registrations[0] ?? "{}")).toEqual({
    username: `reg${tag}`,
    email: `reg-${tag}@example.test`,
    firstName: "Ana",
    lastName: "López",
    birthDate: "1990-05-01",
    password: "clave-larga",
    useType: "enterprise",
  });
  expect(await storedSession(page)).toMatchObject({ token: expect.any(String), rememberMe: true });
});

test("a confirmed user logs in through the page, after a refusal, and lands in the workspace", async ({ page }) => {
  const session = await signUpThroughApi(apiBaseUrl());

  await page.goto("/");
  await page.getByRole("link", { name: "Iniciar Sesión" }).click();
  await page.getByLabel("Email").fill(session.user.email);
  await page.getByLabel("Contraseña").fill("otra-clave");
  await page.getByRole("button", { name: "Entrar" }).click();

  const form = page.getByRole("form", { name: "Iniciar sesión" });
  await expect(form.getByRole("alert")).toHaveText("Email o contraseña incorrectos");

  await page.getByLabel("Contraseña").fill("contraseña-e2e");
  await page.getByRole("button", { name: "Entrar" }).click();

  await expect(page).toHaveURL((url) => url.pathname === "/workspace");
  await expect(notifications(page).getByText("Sesión iniciada")).toBeVisible();
  expect(await storedSession(page)).toMatchObject({ token: expect.any(String) });
});

test("a login asked for by an invitation goes back to that invitation", async ({ page }) => {
  const session = await signUpThroughApi(apiBaseUrl());
  const invitation = `/invite?token=${encodeURIComponent("ab+c/d")}`;

  await page.goto(`/login?next=${encodeURIComponent(invitation)}`);
  await page.getByLabel("Email").fill(session.user.email);
  await page.getByLabel("Contraseña").fill("contraseña-e2e");
  await page.getByRole("button", { name: "Entrar" }).click();

  await expect(page).toHaveURL((url) => `${url.pathname}${url.search}` === invitation);
  // The guest guard must not have sent the new session on to the workspace meanwhile.
  await page.waitForLoadState("networkidle");
  await expect(page).toHaveURL((url) => `${url.pathname}${url.search}` === invitation);
});

test("a confirmation finished elsewhere is celebrated over the login page, then the query is dropped", async ({ page }) => {
  const errors: Error[] = [];
  page.on("pageerror", (error) => errors.push(error));

  await page.goto("/login?emailVerified=1");

  await expect(notifications(page).getByText("¡Identidad confirmada, Comandante! Bienvenido a Quarn Hub.")).toBeVisible();
  await expect(page).toHaveURL((url) => url.pathname === "/login" && url.search === "");
  // The effect's code loads on demand in the built site and draws on a canvas of its own.
  await expect(page.locator("canvas")).toHaveCount(1);
  expect(errors).toEqual([]);
});
