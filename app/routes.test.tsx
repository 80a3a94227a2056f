import { render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { createMemoryRouter, RouterProvider, type RouteObject } from "react-router";
import { appRoutes } from "@/app/routes";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { collection, PRIVATE_ID, serveWorkspace } from "@/app/workspace/sidebar/sidebar-test-data";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";

const events = vi.hoisted(() => [] as string[]);

vi.mock("@/app/workspace/page", async (importOriginal) => {
  events.push("page code asked for");
  return importOriginal();
});

vi.mock("@/app/workspace/layout", async (importOriginal) => {
  const shell = await importOriginal<typeof import("@/app/workspace/layout")>();
  return {
    default: (props: { children: ReactNode }) => {
      events.push("shell drawn");
      return shell.default(props);
    },
  };
});

beforeEach(() => resetStores());

describe("the workspace route", () => {
  it("asks for the page's code with the route's, not once the shell has drawn", async () => {
    renderApp("/workspace", { session: { token: "t", user: sessionUser() } });

    expect(await screen.findByText("Sincronizando árbol de workspaces…")).toBeInTheDocument();
    expect(screen.getByRole("navigation", { name: "Navegación del workspace" })).toBeInTheDocument();
    expect(events[0]).toBe("page code asked for");
    expect(events).toContain("shell drawn");
  });
});

describe("opening the workspace route", () => {
  const workspaceRoute = appRoutes[0]?.children?.find((route) => route.path === "/workspace") as RouteObject;
  const treeCalls = (backend: FakeBackend) => backend.routes().filter((route) => route === "GET /workspaces/tree").length;

  it("sends the tree call while the route's code loads, and the shell drawn from that code sends no other", async () => {
    const backend = installFakeBackend();
    serveWorkspace(backend, { collections: [collection("c1", "Primera", 0)], requests: { c1: [] } });
    const fetchAtEdge = globalThis.fetch;
    vi.stubGlobal("fetch", (...args: Parameters<typeof fetch>) => {
      if (String(args[0]).endsWith("/workspaces/tree")) events.push("tree call sent");
      return fetchAtEdge(...args);
    });
    useAuthSessionStore.getState().setSession("t", sessionUser());
    useAuthSessionStore.getState().setLastActiveWorkspaceId(PRIVATE_ID);
    events.length = 0;

    const lazy = workspaceRoute.lazy as () => Promise<RouteObject>;
    const loaded = await lazy();
    const router = createMemoryRouter([{ path: "/workspace", ...loaded }], { initialEntries: ["/workspace"] });
    render(<RouterProvider router={router} />);

    expect(await screen.findByRole("button", { name: "Primera" })).toBeInTheDocument();
    expect(events.indexOf("tree call sent")).toBeLessThan(events.indexOf("shell drawn"));
    expect(treeCalls(backend)).toBe(1);
  });
});
