import { screen } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const session = { token: "tok", user: sessionUser() };

beforeEach(() => resetStores());

describe("WorkspacePage", () => {
  it("waits for the tree, naming the failure beside it", async () => {
    installFakeBackend().on("GET /workspaces/tree", jsonResponse({ error: "Servicio caído" }, 503));
    renderApp("/workspace", { session, fetch: globalThis.fetch });
    expect(await screen.findByText("Servicio caído")).toBeInTheDocument();
    expect(screen.getByText("Sincronizando árbol de workspaces…")).toBeInTheDocument();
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
