import type { ReactNode } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { authGuardOutcome } from "./guard-outcome";
import { GuardView } from "./guard-view";
import { useAuthHydrated } from "./use-auth-hydrated";

/** For pages that need a session: a visitor is sent to `redirectUnauthenticatedTo`. */
export function AuthGuard({ children, redirectUnauthenticatedTo = "/" }: { children: ReactNode; redirectUnauthenticatedTo?: string }) {
  const hydrated = useAuthHydrated();
  const token = useAuthSessionStore((state) => state.token);
  return <GuardView outcome={authGuardOutcome({ hydrated, token }, redirectUnauthenticatedTo)}>{children}</GuardView>;
}
