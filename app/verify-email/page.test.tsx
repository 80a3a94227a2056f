import { act, screen, waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const unconfirmed = sessionUser({ emailVerifiedAt: null });
const session = { token: "tok", user: unconfirmed };
const confirmedMe = jsonResponse({ user: { ...unconfirmed, emailVerifiedAt: "2026-02-01T00:00:00.000Z" } });
const unconfirmedMe = jsonResponse({ user: unconfirmed });
const GUARD_KEY = "quarnhub-email-confirm:abc";

beforeEach(() => {
  resetStores();
  // Notifications live in one store for the whole test file: start each test without any.
  toast.dismiss();
});
afterEach(() => vi.useRealTimers());

function confirmCalls(backend: ReturnType<typeof installFakeBackend>) {
  return backend.calls.filter((call) => call.path === "/auth/confirm");
}

describe("confirming a link token", () => {
  it("confirms once without the session header, drops the token and enters the workspace", async () => {
    const backend = installFakeBackend();
    backend.on("POST /auth/confirm", jsonResponse({ ok: true }));
    backend.on("GET /auth/me", confirmedMe);
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByText("Correo verificado correctamente.")).toBeInTheDocument();
    await waitFor(() => expect(location()).toBe("/workspace"));
    const [call] = confirmCalls(backend);
    expect(confirmCalls(backend)).toHaveLength(1);
    expect(call?.headers.has("Authorization")).toBe(false);
    expect(call?.headers.get("Content-Type")).toBe("application/json");
    expect(JSON.parse(String(call?.body))).toEqual({ token: "abc" });
    expect(sessionStorage.getItem(GUARD_KEY)).toBe("done");
    expect(useAuthSessionStore.getState().user?.emailVerifiedAt).toBe("2026-02-01T00:00:00.000Z");
  });

  it("stays on the page when the refreshed user is still unconfirmed", async () => {
    const backend = installFakeBackend();
    backend.on("POST /auth/confirm", jsonResponse({ ok: true }));
    backend.on("GET /auth/me", unconfirmedMe);
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByText("Correo verificado correctamente.")).toBeInTheDocument();
    await waitFor(() => expect(backend.routes()).toContain("GET /auth/me"));
    expect(location()).toBe("/verify-email");
  });

  it.each([
    ["token_invalid", jsonResponse({ ok: false, reason: "token_invalid" }, 400), "El enlace no es válido."],
    [
      "token_expired_or_used",
      jsonResponse({ ok: false, reason: "token_expired_or_used" }, 400),
      "El enlace expiró o ya se usó. Solicita uno nuevo.",
    ],
    ["another reason", jsonResponse({ ok: false, reason: "otra" }, 200), "No se pudo confirmar el correo."],
    ["an error body", jsonResponse({ error: "Servicio caído" }, 503), "Servicio caído"],
    ["no body", new Response("not json", { status: 500 }), "No se pudo confirmar el correo."],
  ])("reports %s, forgets the token and drops it from the address", async (_case, answer, message) => {
    const backend = installFakeBackend();
    backend.on("POST /auth/confirm", answer);
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(location()).toBe("/verify-email");
    expect(sessionStorage.getItem(GUARD_KEY)).toBeNull();
  });

  it("keeps the token in the address when the service cannot be reached", async () => {
    const backend = installFakeBackend();
    backend.failOn("POST /auth/confirm");
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByText("Error de red al confirmar el correo.")).toBeInTheDocument();
    expect(location()).toBe("/verify-email?token=abc");
    expect(sessionStorage.getItem(GUARD_KEY)).toBeNull();
  });

  it("only cleans the address of a token already confirmed in this session", async () => {
    sessionStorage.setItem(GUARD_KEY, "done");
    const backend = installFakeBackend();
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    await waitFor(() => expect(location()).toBe("/verify-email"));
    expect(confirmCalls(backend)).toHaveLength(0);
    expect(screen.queryByText("Correo verificado correctamente.")).not.toBeInTheDocument();
  });

  it("sends nothing for a token whose confirmation is still pending", async () => {
    sessionStorage.setItem(GUARD_KEY, "pending");
    const backend = installFakeBackend();
    const { location } = renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("button", { name: "Ya verifiqué mi correo" })).toBeEnabled();
    expect(location()).toBe("/verify-email?token=abc");
    expect(confirmCalls(backend)).toHaveLength(0);
  });

  it("disables both actions while the confirmation runs", async () => {
    const backend = installFakeBackend();
    let answer: (response: Response) => void = () => undefined;
    backend.on("POST /auth/confirm", () => new Promise<Response>((resolve) => (answer = resolve)));
    renderApp("/verify-email?token=abc", { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("button", { name: "Reenviar correo de verificación" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Ya verifiqué mi correo" })).toBeDisabled();
    await act(async () => answer(jsonResponse({ ok: false, reason: "token_invalid" }, 400)));
    expect(await screen.findByText("El enlace no es válido.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Ya verifiqué mi correo" })).toBeEnabled();
  });
});

describe("resending the e-mail", () => {
  it("starts a cooldown that counts down once a second", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const backend = installFakeBackend();
    backend.on("POST /auth/verification/email", jsonResponse({ alreadyVerified: false }));
    const { user } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Reenviar correo de verificación" }));
    expect(await screen.findByText("Te hemos enviado un nuevo enlace de verificación.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Reenviar (60s)" })).toBeDisabled();
    const call = backend.calls.find((entry) => entry.path === "/auth/verification/email");
    expect(call?.headers.get("Authorization")).toBe("Bearer tok");
    expect(call?.body).toBeUndefined();

    await act(async () => vi.advanceTimersByTime(1000));
    expect(screen.getByRole("button", { name: "Reenviar (59s)" })).toBeDisabled();
    for (let second = 0; second < 59; second += 1) await act(async () => vi.advanceTimersByTime(1000));
    expect(screen.getByRole("button", { name: "Reenviar correo de verificación" })).toBeEnabled();
  });

  it("goes to the workspace without a cooldown when the address was already confirmed", async () => {
    const backend = installFakeBackend();
    backend.on("POST /auth/verification/email", jsonResponse({ alreadyVerified: true }));
    backend.on("GET /auth/me", confirmedMe);
    const { user, location } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Reenviar correo de verificación" }));
    expect(await screen.findByText("Tu correo ya estaba verificado.")).toBeInTheDocument();
    await waitFor(() => expect(location()).toBe("/workspace"));
  });

  it.each([
    ["a refusal with its text", (b: ReturnType<typeof installFakeBackend>) => b.on("POST /auth/verification/email", jsonResponse({ error: "Espera un minuto" }, 429)), "Espera un minuto"],
    ["a refusal without text", (b: ReturnType<typeof installFakeBackend>) => b.on("POST /auth/verification/email", new Response("", { status: 500 })), "No se pudo reenviar el correo"],
    ["an unreachable service", (b: ReturnType<typeof installFakeBackend>) => b.failOn("POST /auth/verification/email"), "Error de red al reenviar."],
    ["an answer that is no object", (b: ReturnType<typeof installFakeBackend>) => b.on("POST /auth/verification/email", jsonResponse([1])), "Error de red al reenviar."],
  ])("reports %s and starts no cooldown", async (_case, arrange, message) => {
    arrange(installFakeBackend());
    const { user } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Reenviar correo de verificación" }));
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Reenviar correo de verificación" })).toBeEnabled();
  });
});

describe("checking the address again", () => {
  it("enters the workspace once the address is confirmed", async () => {
    installFakeBackend().on("GET /auth/me", confirmedMe);
    const { user, location } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Ya verifiqué mi correo" }));
    expect(await screen.findByText("Correo verificado. Entrando al workspace…")).toBeInTheDocument();
    await waitFor(() => expect(location()).toBe("/workspace"));
  });

  it("says the address is still unconfirmed", async () => {
    installFakeBackend().on("GET /auth/me", unconfirmedMe);
    const { user, location } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Ya verifiqué mi correo" }));
    expect(await screen.findByText("Aún sin verificar")).toBeInTheDocument();
    expect(screen.getByText("No detectamos la verificación. Revisa el enlace del correo o reenvía.")).toBeInTheDocument();
    expect(location()).toBe("/verify-email");
  });
});

describe("the page", () => {
  it.each([
    ["the session's address", sessionUser({ emailVerifiedAt: null }), "ana@example.test"],
    ["a stand-in without one", sessionUser({ emailVerifiedAt: null, email: "" }), "tu correo"],
  ])("names %s", async (_case, user, shown) => {
    installFakeBackend();
    renderApp("/verify-email", { session: { token: "tok", user }, fetch: globalThis.fetch });
    expect(await screen.findByText(shown)).toBeInTheDocument();
  });

  it("signs out", async () => {
    installFakeBackend();
    const { user, location } = renderApp("/verify-email", { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Cerrar sesión" }));
    await waitFor(() => expect(location()).toBe("/"));
    expect(useAuthSessionStore.getState().token).toBeNull();
  });
});
