import { screen, waitFor } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const session = { token: "tok", user: sessionUser() };
const PREVIEW_ROUTE = "GET /public/invite?token=a%2Fb%20c";
const INVITE_PATH = "/invite?token=a%2Fb%20c";
const preview = {
  organizationId: "0123456789abcdef01234567",
  organizationName: "Acme",
  owner: { displayName: "Eva Ruiz", username: "eva" },
  extra: "ignored",
};

beforeEach(() => resetStores());

function backendWithPreview(): FakeBackend {
  const backend = installFakeBackend();
  backend.on(PREVIEW_ROUTE, jsonResponse(preview));
  return backend;
}

describe("the invitation preview", () => {
  it("names the organisation and its owner, asking without any session header", async () => {
    const backend = backendWithPreview();
    renderApp(INVITE_PATH, { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("heading", { name: "Acme" })).toBeInTheDocument();
    expect(screen.getByText(/Organización: Acme/)).toBeInTheDocument();
    expect(screen.getByText(/Dueño: Eva Ruiz/)).toBeInTheDocument();
    expect(screen.getByText("@eva")).toBeInTheDocument();
    const call = backend.calls.find((entry) => entry.path.startsWith("/public/invite"));
    expect(call?.headers.has("Authorization")).toBe(false);
    expect(screen.getByRole("button", { name: "Solicitar unión" })).toBeEnabled();
  });

  it.each([
    ["a missing token", "/invite", undefined, "Falta el token en la URL (?token=…)"],
    ["a refusal with its text", INVITE_PATH, jsonResponse({ error: "Enlace revocado" }, 404), "Enlace revocado"],
    ["a refusal without text", INVITE_PATH, new Response("", { status: 500 }), "Enlace no válido"],
    ["an answer without the preview's keys", INVITE_PATH, jsonResponse({ organizationId: "x" }), "Enlace no válido"],
  ])("shows %s inline and offers no action", async (_case, path, answer, message) => {
    const backend = installFakeBackend();
    if (answer) backend.on(PREVIEW_ROUTE, answer);
    renderApp(path, { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(screen.getByRole("heading", { name: "Invitación" })).toBeInTheDocument();
    expect(screen.getByText("Revisa el enlace que compartió el dueño.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /solicit/i })).not.toBeInTheDocument();
    if (!answer) expect(backend.routes().some((route) => route.includes("/public/invite"))).toBe(false);
  });

  it("stays loading while the service cannot be reached", async () => {
    installFakeBackend().failOn(PREVIEW_ROUTE);
    renderApp(INVITE_PATH, { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("heading", { name: "Cargando…" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /solicit/i })).not.toBeInTheDocument();
  });
});

describe("asking to join", () => {
  it("sends the link token with the session and reports the request as sent", async () => {
    const backend = backendWithPreview();
    backend.on("POST /organizations/join", jsonResponse({ ok: true, organizationId: preview.organizationId }));
    const { user } = renderApp(INVITE_PATH, { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Solicitar unión" }));
    expect(await screen.findByText("Solicitud enviada. El dueño la verá al entrar en Organizaciones.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Solicitud enviada" })).toBeDisabled();
    const call = backend.calls.find((entry) => entry.path === "/organizations/join");
    expect(call?.headers.get("Authorization")).toBe("Bearer tok");
    expect(call?.headers.get("Content-Type")).toBe("application/json");
    expect(JSON.parse(String(call?.body))).toEqual({ token: "a/b c" });
  });

  it.each([
    [
      "an unconfirmed address",
      jsonResponse({ error: "Email not verified" }, 403),
      "Debes verificar tu correo antes de unirte a una organización. Abre «Verificación de correo» desde tu sesión o visita /verify-email.",
    ],
    ["another 403", jsonResponse({ error: "Prohibido" }, 403), "Prohibido"],
    ["a conflict", jsonResponse({ error: "Ya eres miembro de esta organización" }, 409), "Ya eres miembro de esta organización"],
    ["a refusal without text", new Response("", { status: 500 }), "No se pudo enviar la solicitud"],
  ])("shows %s inline and hides the action", async (_case, answer, message) => {
    const backend = backendWithPreview();
    backend.on("POST /organizations/join", answer);
    const { user } = renderApp(INVITE_PATH, { session, fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Solicitar unión" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(screen.queryByRole("button", { name: /solicit/i })).not.toBeInTheDocument();
  });

  it("sends a visitor to the login page, which comes back to this invitation", async () => {
    const backend = backendWithPreview();
    const { user, location, router } = renderApp(INVITE_PATH, { fetch: globalThis.fetch });

    await user.click(await screen.findByRole("button", { name: "Inicia sesión para solicitar" }));
    await waitFor(() => expect(location()).toBe(`/login?next=${encodeURIComponent(INVITE_PATH)}`));
    expect(router.state.historyAction).toBe("PUSH");
    expect(backend.routes()).not.toContain("POST /organizations/join");
  });
});
