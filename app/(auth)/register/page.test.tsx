import { screen, waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { networkDown, renderApp, sessionUser } from "@/app/test/render-app";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { inlineError, notificationTexts } from "../test-helpers";
import { todayInUtc } from "./register-request";

const unconfirmedUser = sessionUser({ emailVerifiedAt: null });

interface Filled {
  birthDate?: string;
  password?: string;
  company?: string;
  useType?: "Personal" | "Empresarial";
  remember?: boolean;
}

beforeEach(() => {
  resetStores();
  toast.dismiss();
});

async function fillAndSubmit(fetch: typeof globalThis.fetch, filled: Filled = {}) {
  const app = renderApp("/register", { fetch });
  const form = await screen.findByRole("form", { name: "Registro" });
  const { user } = app;
  await user.type(screen.getByLabelText("Usuario"), "ana ");
  await user.type(screen.getByLabelText("Email"), "ana@example.test");
  await user.type(screen.getByLabelText("Nombre"), "Ana");
  await user.type(screen.getByLabelText("Apellidos"), "López");
  await user.type(screen.getByLabelText("Fecha de nacimiento"), filled.birthDate ?? "1990-05-01");
  await user.type(screen.getByLabelText("Contraseña (mín. 8)"), filled.password ?? "clave-larga");
  if (filled.company) await user.type(screen.getByLabelText("Compañía (opcional)"), filled.company);
  if (filled.useType) await user.selectOptions(screen.getByLabelText("Tipo de uso"), filled.useType);
  if (filled.remember === false) await user.click(screen.getByLabelText("Mantener sesión iniciada"));
  await user.click(screen.getByRole("button", { name: "Registrarse" }));
  return { ...app, form };
}

function tomorrowInUtc(): string {
  return todayInUtc(new Date(Date.now() + 24 * 60 * 60 * 1000));
}

describe("RegisterPage", () => {
  it.each([
    [
      "an empty company left out",
      {},
      '{"username":"ana ","email":"ana@example.test","firstName":"Ana","lastName":"López","birthDate":"1990-05-01","password":"clave-larga","useType":"personal"}',
    ],
    [
      "a company and the enterprise use",
      { company: "Acme", useType: "Empresarial" as const },
      '{"username":"ana ","email":"ana@example.test","firstName":"Ana","lastName":"López","birthDate":"1990-05-01","password":"clave-larga","company":"Acme","useType":"enterprise"}',
    ],
  ])("creates the account with %s and goes on to the confirmation page", async (_case, filled, body) => {
    const backend = installFakeBackend();
    backend.on("POST /auth/register", jsonResponse({ token: "tok-2", user: unconfirmedUser }, 201));
    const { location } = await fillAndSubmit(globalThis.fetch, filled);

    await waitFor(() => expect(useAuthSessionStore.getState().token).toBe("tok-2"));
    await waitFor(() => expect(location()).toBe("/verify-email"));
    const call = backend.calls.find((recorded) => recorded.path === "/auth/register");
    expect(call?.body).toBe(body);
    expect(call?.headers.get("Content-Type")).toBe("application/json");
    expect(useAuthSessionStore.getState().user).toMatchObject({ id: unconfirmedUser.id, emailVerifiedAt: null });
    expect(notificationTexts()).toContain("Cuenta creada");
  });

  it("keeps a session it was told not to remember for this window only", async () => {
    installFakeBackend().on("POST /auth/register", jsonResponse({ token: "tok-2", user: unconfirmedUser }, 201));
    await fillAndSubmit(globalThis.fetch, { remember: false });

    await waitFor(() => expect(sessionStorage.getItem(AUTH_STORAGE_KEY)).toContain("tok-2"));
    expect(localStorage.getItem(AUTH_STORAGE_KEY)).toBeNull();
  });

  // The password's minimum length is checked only by a real web view (the browser test): this
  // document model never reports a typed value as too short.
  it("sends nothing for a birth date after today (UTC) and says why", async () => {
    const backend = installFakeBackend();
    await fillAndSubmit(globalThis.fetch, { birthDate: tomorrowInUtc() });

    await waitFor(() => expect(notificationTexts()).toContain("Revisa los campos del formulario."));
    expect(backend.routes()).not.toContain("POST /auth/register");
  });

  it("accepts a birth date of today (UTC)", async () => {
    const backend = installFakeBackend();
    await fillAndSubmit(globalThis.fetch, { birthDate: todayInUtc() });
    await waitFor(() => expect(backend.routes()).toContain("POST /auth/register"));
  });

  it.each([
    ["a refusal with its reason", () => jsonResponse({ error: "El email ya está registrado" }, 409), "El email ya está registrado"],
    ["a refusal without a readable body", () => new Response("", { status: 502 }), "No se pudo registrar"],
    ["a 2xx answer that is no JSON", () => new Response("creado", { status: 201 }), "No se pudo conectar con la API. ¿Está levantado el servidor?"],
  ])("reports %s inline and as a notification", async (_case, reply, text) => {
    installFakeBackend().on("POST /auth/register", reply);
    const { form, location } = await fillAndSubmit(globalThis.fetch);

    await waitFor(() => expect(inlineError(form)).toBe(text));
    expect(notificationTexts()).toContain(text);
    expect(screen.getByRole("button", { name: "Registrarse" })).toBeEnabled();
    expect(location()).toBe("/register");
  });

  it("reports a service that cannot be reached", async () => {
    const { form } = await fillAndSubmit(networkDown());
    await waitFor(() => expect(inlineError(form)).toBe("No se pudo conectar con la API. ¿Está levantado el servidor?"));
  });

  it("ignores a 2xx answer without a token", async () => {
    const backend = installFakeBackend();
    backend.on("POST /auth/register", jsonResponse({ user: unconfirmedUser }, 201));
    const { form, location } = await fillAndSubmit(globalThis.fetch);

    await waitFor(() => expect(backend.routes()).toContain("POST /auth/register"));
    await waitFor(() => expect(screen.getByRole("button", { name: "Registrarse" })).toBeEnabled());
    expect(inlineError(form)).toBeNull();
    expect(notificationTexts()).toEqual([]);
    expect(location()).toBe("/register");
  });
});
