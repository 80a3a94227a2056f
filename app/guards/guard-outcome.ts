import type { SessionUser } from "@/shared/session/session-user";

export type GuardOutcome =
  | { kind: "children" }
  | { kind: "nothing" }
  | { kind: "message"; label: string }
  | { kind: "redirect"; to: string; label?: string };

export const LOADING_SESSION = "Cargando sesión…";

interface SessionView {
  hydrated: boolean;
  token: string | null;
}

export function guestGuardOutcome({ hydrated, token }: SessionView): GuardOutcome {
  if (!hydrated) return { kind: "message", label: LOADING_SESSION };
  return token ? { kind: "redirect", to: "/workspace" } : { kind: "children" };
}

export function authGuardOutcome({ hydrated, token }: SessionView, redirectUnauthenticatedTo: string): GuardOutcome {
  if (!hydrated) return { kind: "message", label: LOADING_SESSION };
  return token ? { kind: "children" } : { kind: "redirect", to: redirectUnauthenticatedTo };
}

export const VERIFY_EMAIL_PATH = "/verify-email";

export function verificationGuardOutcome(
  { hydrated, token, user }: SessionView & { user: SessionUser | null },
  pathname: string,
): GuardOutcome {
  if (!hydrated) return { kind: "message", label: LOADING_SESSION };
  // Without a token the authentication guard outside this one redirects.
  if (!token) return { kind: "nothing" };
  if (!user) return { kind: "message", label: "Cargando perfil…" };
  const verified = Boolean(user.emailVerifiedAt);
  const onVerificationPage = pathname === VERIFY_EMAIL_PATH;
  if (verified && onVerificationPage) return { kind: "redirect", to: "/workspace", label: "Redirigiendo al workspace…" };
  if (!verified && !onVerificationPage) {
    return { kind: "redirect", to: VERIFY_EMAIL_PATH, label: "Redirigiendo a verificación…" };
  }
  return { kind: "children" };
}
