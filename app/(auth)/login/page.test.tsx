import { screen, waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { networkDown, renderApp, sessionUser } from "@/app/test/render-app";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { inlineError, notificationTexts } from "../test-helpers";

const confetti = vi.hoisted(() => vi.fn());
vi.mock("canvas-confetti", () => ({ default: confetti }));

const verifiedUser = sessionUser();

beforeEach(() => {
  resetStores();
  toast.dismiss();
  confetti.mockClear();
});

async function submitLogin(path: string, fetch: typeof globalThis.fetch, { remember = true } = {}) {
  const app = renderApp(path, { fetch });
  const form = await screen.findByRole("form", { name: "Iniciar sesión" });
  await app.user.type(screen.getByLabelText("Email"), "ana@example.test");
  await app.user.type(screen.getByLabelText("Contraseña"), " clave ");
  if (!remember) await app.user.click(screen.getByLabelText("Mantener sesión iniciada"));
  await app.user.click(screen.getByRole("button", { name: "Entrar" }));
  return { ...app, form };
}

describe("LoginForm", () => {
  it.each([
    ["a verified user without a target", "/login", verifiedUser.emailVerifiedAt, "/workspace"],
    ["an unconfirmed user without a target", "/login", null, "/verify-email"],
    ["an invitation path", "/login?next=%2Finvite%3Ftoken%3Dab%252Bc%252Fd", null, "/invite?token=ab%2Bc%2Fd"],
    ["a path of the pages", "/login?next=%2Forganizations", verifiedUser.emailVerifiedAt, "/organizations"],
    ["a next of two slashes", "/login?next=%2F%2Fevil.example", verifiedUser.emailVerifiedAt, "/workspace"],
    ["a next with a backslash", "/login?next=%2F%5Cevil.example", null, "/verify-email"],
    ["a next without its leading slash", "/login?next=workspace", verifiedUser.emailVerifiedAt, "/workspace"],
    ["a next back to this very page", "/login?next=%2Flogin%3Fx%3D1", verifiedUser.emailVerifiedAt, "/workspace"],
  ])("signs in and goes on to the right page: %s", async (_case, path, emailVerifiedAt, landing) => {
    const backend = installFakeBackend();
    backend.on("POST /auth/login", jsonResponse({ token: "tok-1", user: { ...verifiedUser, emailVerifiedAt } }));
    const { location } = await submitLogin(path, globalThis.fetch);

    // The session is stored as the page leaves, once the target's code has loaded.
    await waitFor(() => expect(useAuthSessionStore.getState().token).toBe("tok-1"));
    await waitFor(() => expect(location()).toBe(landing));
    const call = backend.calls.find((recorded) => recorded.path === "/auth/login");
    expect(JSON.parse(String(call?.body))).toEqual({ email: "ana@example.test", password: " clave " });
    expect(call?.headers.get("Content-Type")).toBe("application/json");
    expect(useAuthSessionStore.getState()).toMatchObject({ token: "tok-1", rememberMe: true, user: { id: verifiedUser.id } });
    expect(notificationTexts()).toContain("Sesión iniciada");
  });

  it("keeps a session it was told not to remember for this window only", async () => {
    installFakeBackend().on("POST /auth/login", jsonResponse({ token: "tok-1", user: verifiedUser }));
    await submitLogin("/login", globalThis.fetch, { remember: false });

    await waitFor(() => expect(sessionStorage.getItem(AUTH_STORAGE_KEY)).toContain("tok-1"));
    expect(useAuthSessionStore.getState().rememberMe).toBe(false);
    expect(localStorage.getItem(AUTH_STORAGE_KEY)).toBeNull();
  });

  it.each([
    ["a refusal with its reason", () => jsonResponse({ error: "Email o contraseña incorrectos" }, 401), "Email o contraseña incorrectos"],
    ["a refusal without a readable body", () => new Response("<html>", { status: 500 }), "No se pudo iniciar sesión"],
    ["a 2xx answer that is no JSON", () => new Response("ok", { status: 200 }), "No se pudo conectar con la API."],
    ["a 2xx answer that is a JSON array", () => jsonResponse([]), "No se pudo conectar con la API."],
  ])("reports %s inline and as a notification", async (_case, reply, text) => {
    installFakeBackend().on("POST /auth/login", reply);
    const { form, location } = await submitLogin("/login", globalThis.fetch);

    await waitFor(() => expect(inlineError(form)).toBe(text));
    expect(notificationTexts()).toContain(text);
    expect(screen.getByRole("button", { name: "Entrar" })).toBeEnabled();
    expect(location()).toBe("/login");
    expect(useAuthSessionStore.getState().token).toBeNull();
  });

  it("reports a service that cannot be reached", async () => {
    const { form } = await submitLogin("/login", networkDown());
    await waitFor(() => expect(inlineError(form)).toBe("No se pudo conectar con la API."));
  });

  it.each([
    ["without a token", { user: verifiedUser }],
    ["without a user", { token: "tok-1" }],
    ["with an empty token", { token: "", user: verifiedUser }],
  ])("ignores a 2xx answer %s", async (_case, body) => {
    const backend = installFakeBackend();
    backend.on("POST /auth/login", jsonResponse(body));
    const { form, location } = await submitLogin("/login", globalThis.fetch);

    await waitFor(() => expect(backend.routes()).toContain("POST /auth/login"));
    await waitFor(() => expect(screen.getByRole("button", { name: "Entrar" })).toBeEnabled());
    expect(inlineError(form)).toBeNull();
    expect(notificationTexts()).toEqual([]);
    expect(location()).toBe("/login");
    expect(useAuthSessionStore.getState().token).toBeNull();
  });

  it("clears the earlier error when the next valid submission starts", async () => {
    const backend = installFakeBackend();
    backend.on("POST /auth/login", jsonResponse({ error: "Email o contraseña incorrectos" }, 401));
    const { form, user } = await submitLogin("/login", globalThis.fetch);
    await waitFor(() => expect(inlineError(form)).toBe("Email o contraseña incorrectos"));

    let answer: (response: Response) => void = () => undefined;
    backend.on("POST /auth/login", () => new Promise<Response>((resolve) => (answer = resolve)));
    await user.click(screen.getByRole("button", { name: "Entrar" }));

    expect(inlineError(form)).toBeNull();
    expect(screen.getByRole("button", { name: "Entrando…" })).toBeDisabled();
    answer(jsonResponse({ error: "Cuenta bloqueada" }, 403));
    await waitFor(() => expect(inlineError(form)).toBe("Cuenta bloqueada"));
  });

  it.each([
    ["an empty form", "", ""],
    ["an address that is no e-mail", "ana", "x"],
    ["a missing password", "ana@example.test", ""],
  ])("sends nothing for %s and says why", async (_case, email, password) => {
    const backend = installFakeBackend();
    const { user } = renderApp("/login", { fetch: globalThis.fetch });
    await screen.findByRole("form", { name: "Iniciar sesión" });
    if (email) await user.type(screen.getByLabelText("Email"), email);
    if (password) await user.type(screen.getByLabelText("Contraseña"), password);
    await user.click(screen.getByRole("button", { name: "Entrar" }));

    await waitFor(() => expect(notificationTexts()).toContain("Revisa los campos del formulario."));
    expect(backend.routes()).not.toContain("POST /auth/login");
  });

  it("reports a failed confirmation once and drops the query", async () => {
    const { location } = renderApp("/login?emailVerified=0");

    await waitFor(() => expect(location()).toBe("/login"));
    await screen.findByRole("form", { name: "Iniciar sesión" });
    expect(notificationTexts()).toEqual(["No se pudo confirmar el enlace. Solicita uno nuevo desde verificación."]);
  });

  it("celebrates a confirmation once, with no profile request when nobody is signed in", async () => {
    const backend = installFakeBackend();
    const { location, router } = renderApp("/login?emailVerified=1", { fetch: globalThis.fetch });

    await waitFor(() => expect(location()).toBe("/login"));
    expect(notificationTexts()).toEqual(["¡Identidad confirmada, Comandante! Bienvenido a Quarn Hub."]);
    await waitFor(() => expect(confetti).toHaveBeenCalledTimes(5));

    // Another verdict while the page stays mounted changes nothing, not even the query.
    await router.navigate("/login?emailVerified=1", { replace: true });
    await screen.findByRole("form", { name: "Iniciar sesión" });
    expect(location()).toBe("/login?emailVerified=1");
    expect(notificationTexts()).toHaveLength(1);
    expect(backend.routes()).not.toContain("GET /auth/me");
  });
});
