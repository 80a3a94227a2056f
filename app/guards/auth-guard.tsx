import { useState, type ReactNode } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { authGuardOutcome } from "./guard-outcome";
import { GuardView } from "./guard-view";
import { useAuthHydrated } from "./use-auth-hydrated";

/**
 * For pages that need a session: a visitor is sent to `redirectUnauthenticatedTo`. A session that
 * ends while the page is open was signed out, and sign-out shows the landing page: the guard sends
 * there too, so its redirect cannot overtake sign-out's own and land on the login page.
 */
export function AuthGuard({ children, redirectUnauthenticatedTo = "/" }: { children: ReactNode; redirectUnauthenticatedTo?: string }) {
  const hydrated = useAuthHydrated();
  const token = useAuthSessionStore((state) => state.token);
  const [hadSession, setHadSession] = useState(false);
  if (token && !hadSession) setHadSession(true);
  const redirectTo = hadSession ? "/" : redirectUnauthenticatedTo;
  return <GuardView outcome={authGuardOutcome({ hydrated, token }, redirectTo)}>{children}</GuardView>;
}
