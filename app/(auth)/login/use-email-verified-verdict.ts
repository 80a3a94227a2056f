import { useEffect, useRef } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { celebrateVerifiedEmail } from "./celebrate-verified-email";
import { refreshProfile } from "./refresh-profile";

export const CONFIRMATION_FAILED_TEXT = "No se pudo confirmar el enlace. Solicita uno nuevo desde verificación.";
export const CONFIRMED_TEXT = "¡Identidad confirmada, Comandante! Bienvenido a Quarn Hub.";

/**
 * Reacts to `emailVerified` in the query, the outcome of a confirmation finished elsewhere: each
 * verdict is shown at most once while the page stays mounted, then the query is dropped.
 */
export function useEmailVerifiedVerdict(): void {
  const [searchParams] = useSearchParams();
  const navigate = useNavigate();
  const verdict = searchParams.get("emailVerified");
  const celebrated = useRef(false);
  const failureReported = useRef(false);

  useEffect(() => {
    if (verdict === "0" && !failureReported.current) {
      failureReported.current = true;
      toast.error(CONFIRMATION_FAILED_TEXT);
      void navigate("/login", { replace: true });
    } else if (verdict === "1" && !celebrated.current) {
      celebrated.current = true;
      // The effect is decoration: a failure to load it changes nothing else.
      celebrateVerifiedEmail().catch(() => undefined);
      toast.success(CONFIRMED_TEXT);
      const token = useAuthSessionStore.getState().token;
      if (token) void refreshProfile(token);
      void navigate("/login", { replace: true });
    }
  }, [verdict, navigate]);
}
