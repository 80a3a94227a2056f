import { fireEvent, screen, within } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const session = { token: "tok", user: sessionUser() };

beforeEach(() => resetStores());

const sidebarTree = () => screen.getByRole("navigation", { name: "Navegación del workspace" });

describe("WorkspacePage", () => {
  it.each([
    { way: "the page's Reintentar", retry: (main: HTMLElement) => fireEvent.click(within(main).getByRole("button", { name: "Reintentar" })) },
    { way: "the sidebar's Reintentar", retry: () => fireEvent.click(within(sidebarTree()).getByRole("button", { name: "Reintentar" })) },
    { way: "the window gaining focus", retry: () => fireEvent.focus(window) },
  ])("shows a failed tree as failed, not as loading, and recovers through $way", async ({ retry }) => {
    const backend = installFakeBackend();
    backend.on("GET /workspaces/tree", jsonResponse({ error: "Servicio caído" }, 503));
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await screen.findByText("Servicio caído")).toBeInTheDocument();
    const main = screen.getByRole("main");
    expect(within(main).getByText("No se pudo cargar el árbol de workspaces")).toBeInTheDocument();
    expect(within(sidebarTree()).getByText("No se pudo cargar el árbol de workspaces")).toBeInTheDocument();
    expect(screen.queryByText("Sincronizando árbol de workspaces…")).not.toBeInTheDocument();
    expect(screen.queryByText("Cargando…")).not.toBeInTheDocument();

    backend.on("GET /workspaces/tree", jsonResponse({ privateWorkspace: { id: "ws1", label: "Mi espacio" }, organizations: [] }));
    backend.on("GET /collections", jsonResponse({ collections: [] }));
    retry(main);
    expect(await screen.findByRole("heading", { name: "¿Por dónde empezamos?" })).toBeInTheDocument();
    expect(within(sidebarTree()).getByRole("button", { name: /Mi espacio/ })).toBeInTheDocument();
    expect(screen.queryByText("Servicio caído")).not.toBeInTheDocument();
    expect(backend.routes().filter((route) => route === "GET /workspaces/tree")).toHaveLength(2);
  });

  it("offers the workspaces on the start screen and opens the chosen one", async () => {
    const backend = installFakeBackend();
    backend.on(
      "GET /workspaces/tree",
      jsonResponse({
        privateWorkspace: { id: "ws1", label: "Mi espacio" },
        organizations: [{ id: "o1", name: "Acme", role: "member", ownerUsername: "eva", teams: [] }],
      }),
    );
    backend.on("GET /collections", jsonResponse({ collections: [] }));
    const { user } = renderApp("/workspace", { session, fetch: globalThis.fetch });

    expect(await screen.findByRole("heading", { name: "¿Por dónde empezamos?" })).toBeInTheDocument();
    expect(screen.getByText(/Sin equipos con acceso para tu usuario/)).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Abrir Mi espacio" }));

    expect(useWorkspaceNavStore.getState().activeWorkspaceId).toBe("ws1");
    expect(await screen.findByRole("heading", { level: 1, name: "Selecciona una colección en el panel" })).toBeInTheDocument();
  });
});
