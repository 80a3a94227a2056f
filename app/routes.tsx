import { lazy, Suspense, type ReactNode } from "react";
import { Outlet, type RouteObject } from "react-router";
import AuthLayout from "./(auth)/layout";
import { AuthGuard } from "./guards/auth-guard";
import { GuestGuard } from "./guards/guest-guard";
import { VerificationGuard } from "./guards/verification-guard";
import RootLayout from "./layout";
import { LoadingBoundary } from "./loading-boundary";
import NotFoundPage from "./not-found";
import LandingPage from "./page";

// Only the landing page is in the first bundle: the others (the workspace with its code editor and
// highlighter above all) load when their route is first visited, which keeps start-up short.
const LoginPage = lazy(() => import("./(auth)/login/page"));
const RegisterPage = lazy(() => import("./(auth)/register/page"));
const InvitePage = lazy(() => import("./invite/page"));
const OrganizationsPage = lazy(() => import("./organizations/page"));
const PlaygroundPage = lazy(() => import("./playground/page"));
const VerifyEmailPage = lazy(() => import("./verify-email/page"));
const WorkspaceLayout = lazy(() => import("./workspace/layout"));
const WorkspacePage = lazy(() => import("./workspace/page"));

/** The wait for a page's code, which comes from the local asset table: too short to show anything. */
function PageCode({ children }: { children: ReactNode }) {
  return <Suspense fallback={null}>{children}</Suspense>;
}

/** Every route of the pages, inside the frame; guards listed outermost first. */
export const appRoutes: RouteObject[] = [
  {
    element: <RootLayout />,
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
          {
            path: "/login",
            element: (
              <PageCode>
                <LoginPage />
              </PageCode>
            ),
          },
          {
            path: "/register",
            element: (
              <PageCode>
                <RegisterPage />
              </PageCode>
            ),
          },
        ],
      },
      {
        path: "/verify-email",
        element: (
          <AuthGuard redirectUnauthenticatedTo="/login?next=%2Fverify-email">
            <PageCode>
              <VerifyEmailPage />
            </PageCode>
          </AuthGuard>
        ),
      },
      {
        path: "/invite",
        element: (
          <LoadingBoundary label="Cargando invitación…">
            <InvitePage />
          </LoadingBoundary>
        ),
      },
      {
        path: "/organizations",
        element: (
          <AuthGuard>
            <VerificationGuard>
              <LoadingBoundary label="Cargando…">
                <OrganizationsPage />
              </LoadingBoundary>
            </VerificationGuard>
          </AuthGuard>
        ),
      },
      {
        path: "/workspace",
        element: (
          <AuthGuard>
            <VerificationGuard>
              <PageCode>
                <WorkspaceLayout>
                  <WorkspacePage />
                </WorkspaceLayout>
              </PageCode>
            </VerificationGuard>
          </AuthGuard>
        ),
      },
      {
        path: "/playground",
        element: (
          <PageCode>
            <PlaygroundPage />
          </PageCode>
        ),
      },
      { path: "*", element: <NotFoundPage /> },
    ],
  },
];
