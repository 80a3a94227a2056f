import { screen, waitFor } from "@testing-library/react";
import { flushSync } from "react-dom";
import type { Root } from "react-dom/client";
import { createMemoryRouter } from "react-router";
import { appRoutes } from "@/app/routes";
import { networkDown, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { resetStores } from "@/shared/testing/reset-stores";
import { mountApp } from "./mount-app";

let mounted: { root: Root; element: HTMLElement } | null = null;

function mountAt(path: string) {
  const element = document.createElement("div");
  document.body.append(element);
  const router = createMemoryRouter(appRoutes, { initialEntries: [path] });
  mounted = { root: mountApp(element, router), element };
  return { router };
}

// The document mounts outside any act() scope; so do these tests, which see what it sees.
const actEnvironment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
let actEnvironmentBefore: boolean | undefined;

beforeEach(() => {
  resetStores();
  vi.stubGlobal("fetch", networkDown());
  actEnvironmentBefore = actEnvironment.IS_REACT_ACT_ENVIRONMENT;
  actEnvironment.IS_REACT_ACT_ENVIRONMENT = false;
});

afterEach(() => {
  if (mounted) {
    const { root, element } = mounted;
    flushSync(() => root.unmount());
    element.remove();
    mounted = null;
  }
  actEnvironment.IS_REACT_ACT_ENVIRONMENT = actEnvironmentBefore;
  vi.unstubAllGlobals();
});

describe("mounting the app", () => {
  it("has the landing page in the document as soon as it returns, before any later task", () => {
    mountAt("/");

    expect(screen.getByRole("heading", { level: 1, name: "Quarn Hub" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Iniciar Sesión" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Crear Cuenta" })).toBeInTheDocument();
  });

  it("still sends a signed-in user from the landing page to the workspace", async () => {
    useAuthSessionStore.getState().setSession("t", sessionUser());
    const { router } = mountAt("/");

    expect(screen.queryByRole("heading", { level: 1, name: "Quarn Hub" })).toBeNull();
    await waitFor(() => expect(router.state.location.pathname).toBe("/workspace"));
  });
});
