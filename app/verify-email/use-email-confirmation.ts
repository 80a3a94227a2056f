import { useEffect, useState } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { confirmEmailToken, type ReplaceRoute } from "./confirm-email-token";

/** Confirms the link token of the address, once, whenever the token or the session changes. */
export function useEmailConfirmation(linkToken: string | null, navigate: ReplaceRoute): boolean {
  const [confirming, setConfirming] = useState(false);
  const sessionToken = useAuthSessionStore((state) => state.token);

  useEffect(() => {
    if (linkToken) void confirmEmailToken(linkToken, navigate, setConfirming);
  }, [linkToken, sessionToken, navigate]);

  return confirming;
}
