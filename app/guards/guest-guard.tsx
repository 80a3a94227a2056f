import type { ReactNode } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { guestGuardOutcome } from "./guard-outcome";
import { GuardView } from "./guard-view";
import { useAuthHydrated } from "./use-auth-hydrated";

/** For pages meant for visitors: a signed-in user goes to the workspace instead. */
export function GuestGuard({ children }: { children: ReactNode }) {
  const hydrated = useAuthHydrated();
  const token = useAuthSessionStore((state) => state.token);
  return <GuardView outcome={guestGuardOutcome({ hydrated, token })}>{children}</GuardView>;
}
