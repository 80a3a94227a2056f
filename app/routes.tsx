import type { ComponentType, ReactNode } from "react";
import { Outlet, type RouteObject } from "react-router";
import AuthLayout from "./(auth)/layout";
import { AuthGuard } from "./guards/auth-guard";
import { GuestGuard } from "./guards/guest-guard";
import { VerificationGuard } from "./guards/verification-guard";
import RootLayout from "./layout";
import { LoadingBoundary } from "./loading-boundary";
import NotFoundPage from "./not-found";
import LandingPage from "./page";

/**
 * Only the landing page is in the first bundle: the others (the workspace with its code editor and
 * highlighter above all) load when their route is first visited, which keeps start-up short. The
 * router asks for a page's code as soon as its route matches, before drawing it, and draws the route
 * once the code is there: no chunk waits for another to render first, and no suspended fallback
 * holds back a page that is ready.
 */
function lazyPage(load: () => Promise<{ default: ComponentType }>, frame: (page: ReactNode) => ReactNode = (page) => page): RouteObject["lazy"] {
  return async () => {
    const { default: Page } = await load();
    return { element: frame(<Page />) };
  };
}

/** Every route of the pages, inside the frame; guards listed outermost first. */
export const appRoutes: RouteObject[] = [
  {
    element: <RootLayout />,
    // Drawn while the first route's code loads, which comes from the local asset table: too short to show anything.
    HydrateFallback: () => null,
    children: [
      {
        path: "/",
        element: (
          <GuestGuard>
            <LandingPage />
          </GuestGuard>
        ),
      },
      {
        // Sign-in and registration share one layout and add no path segment of their own.
        element: (
          <AuthLayout>
            <Outlet />
          </AuthLayout>
        ),
        children: [
          { path: "/login", lazy: lazyPage(() => import("./(auth)/login/page")) },
          { path: "/register", lazy: lazyPage(() => import("./(auth)/register/page")) },
        ],
      },
      {
        path: "/verify-email",
        lazy: lazyPage(
          () => import("./verify-email/page"),
          (page) => <AuthGuard redirectUnauthenticatedTo="/login?next=%2Fverify-email">{page}</AuthGuard>,
        ),
      },
      {
        path: "/invite",
        lazy: lazyPage(
          () => import("./invite/page"),
          (page) => <LoadingBoundary label="Cargando invitación…">{page}</LoadingBoundary>,
        ),
      },
      {
        path: "/organizations",
        lazy: lazyPage(
          () => import("./organizations/page"),
          (page) => (
            <AuthGuard>
              <VerificationGuard>
                <LoadingBoundary label="Cargando…">{page}</LoadingBoundary>
              </VerificationGuard>
            </AuthGuard>
          ),
        ),
      },
      {
        path: "/workspace",
        lazy: lazyPage(
          async () => {
            // The tree and collection calls go out beside the route's code rather than after it has been drawn.
            const early = import("./workspace/early-workspace-load").then(
              (module) => module.startWorkspaceLoadEarly(),
              () => {
                // Without it the shell sends the calls itself.
              },
            );
            const [route] = await Promise.all([import("./workspace/route"), early]);
            return route;
          },
          (page) => (
            <AuthGuard>
              <VerificationGuard>{page}</VerificationGuard>
            </AuthGuard>
          ),
        ),
      },
      { path: "/playground", lazy: lazyPage(() => import("./playground/page")) },
      { path: "*", element: <NotFoundPage /> },
    ],
  },
];
