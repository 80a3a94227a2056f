import type { ReactNode } from "react";
import { useLocation } from "react-router";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { verificationGuardOutcome } from "./guard-outcome";
import { GuardView } from "./guard-view";
import { useAuthHydrated } from "./use-auth-hydrated";

/** For pages that need a confirmed e-mail address: an unconfirmed user goes to the confirmation page. */
export function VerificationGuard({ children }: { children: ReactNode }) {
  const hydrated = useAuthHydrated();
  const token = useAuthSessionStore((state) => state.token);
  const user = useAuthSessionStore((state) => state.user);
  const { pathname } = useLocation();
  return <GuardView outcome={verificationGuardOutcome({ hydrated, token, user }, pathname)}>{children}</GuardView>;
}
