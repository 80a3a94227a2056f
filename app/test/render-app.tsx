import { render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider, type RouteObject } from "react-router";
import { loadFrameServices } from "@/app/frame/use-frame-services";
import { appRoutes } from "@/app/routes";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import type { SessionUser } from "@/shared/session/session-user";
import { useContextMenuStore } from "@/shared/stores/context-menu-store";
import { useUpdateNoticeStore } from "@/shared/stores/update-notice-store";

export { sessionUser } from "@/shared/testing/session-user";

/** The route table with every route's code already loaded into it, as after a first visit of each. */
async function loadedRoutes(routes: RouteObject[]): Promise<RouteObject[]> {
  return Promise.all(
    routes.map(async (route) => {
      const { lazy, children, ...rest } = route;
      const loaded = typeof lazy === "function" ? await lazy() : {};
      const loadedChildren = children ? { children: await loadedRoutes(children) } : {};
      return { ...rest, ...loaded, ...loadedChildren } as RouteObject;
    }),
  );
}

// Pages load their code on first visit. In a test that first visit would put the loading of a whole
// module graph, seconds on a busy machine, inside a wait meant for the page's own behaviour, and the
// router would draw the page in a transition whose effects run whenever the busy machine gets to them,
// after the test has gone on. So the code of every route loads here, with the test file's imports,
// and the app starts as it does once that code is there: the waits time only the page. How the
// routes load their code is tested on its own.
const testRoutes = await loadedRoutes(appRoutes);

export interface RenderAppOptions {
  /** A signed-in session; without it the app starts as a visitor. */
  session?: { token: string | null; user: SessionUser | null };
  /**
   * The network edge. By default every request fails as if the back end were down, which the frame
   * (the update check) must survive quietly.
   */
  fetch?: typeof fetch;
}

export function networkDown(): typeof fetch {
  return vi.fn(async () => {
    throw new TypeError("Failed to fetch");
  }) as unknown as typeof fetch;
}

// The document loads the frame's services after its first paint; tests act on a frame that has them,
// as a user does, so their code is there before the first test mounts the app.
beforeAll(async () => {
  await loadFrameServices();
});

/** Mounts the real frame and route table at `path`, the way the document does. */
export function renderApp(path = "/", options: RenderAppOptions = {}) {
  vi.stubGlobal("fetch", options.fetch ?? networkDown());
  useContextMenuStore.getState().closeMenu();
  useUpdateNoticeStore.setState({ open: false, remoteVersion: "", localVersion: "" });
  if (options.session) useAuthSessionStore.getState().setSession(options.session.token, options.session.user);
  else useAuthSessionStore.getState().clearSession();

  const router = createMemoryRouter(testRoutes, { initialEntries: [path] });
  const user = userEvent.setup();
  const view = render(<RouterProvider router={router} />);
  const location = () => `${router.state.location.pathname}${router.state.location.search}`;
  return { ...view, router, user, location };
}
