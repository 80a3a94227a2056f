import "prismjs/themes/prism-tomorrow.css";
import { Outlet, type RouteObject } from "react-router";
import AuthLayout from "./(auth)/layout";
import LoginPage from "./(auth)/login/page";
import RegisterPage from "./(auth)/register/page";
import { AuthGuard } from "./guards/auth-guard";
import { GuestGuard } from "./guards/guest-guard";
import { VerificationGuard } from "./guards/verification-guard";
import InvitePage from "./invite/page";
import RootLayout from "./layout";
import { LoadingBoundary } from "./loading-boundary";
import NotFoundPage from "./not-found";
import OrganizationsPage from "./organizations/page";
import LandingPage from "./page";
import PlaygroundPage from "./playground/page";
import VerifyEmailPage from "./verify-email/page";
import WorkspaceLayout from "./workspace/layout";
import WorkspacePage from "./workspace/page";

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
          { path: "/login", element: <LoginPage /> },
          { path: "/register", element: <RegisterPage /> },
        ],
      },
      {
        path: "/verify-email",
        element: (
          <AuthGuard redirectUnauthenticatedTo="/login?next=%2Fverify-email">
            <VerifyEmailPage />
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
              <WorkspaceLayout>
                <WorkspacePage />
              </WorkspaceLayout>
            </VerificationGuard>
          </AuthGuard>
        ),
      },
      { path: "/playground", element: <PlaygroundPage /> },
      { path: "*", element: <NotFoundPage /> },
    ],
  },
];
