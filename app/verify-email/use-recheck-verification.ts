import { useCallback, useRef, useState } from "react";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { checkVerificationStatus } from "./check-verification-status";
import type { ReplaceRoute } from "./confirm-email-token";

/** "Ya verifiqué mi correo": asks the back end whether the address has been confirmed meanwhile. */
export function useRecheckVerification(navigate: ReplaceRoute) {
  const [checking, setChecking] = useState(false);
  const underWay = useRef(false);

  const recheck = useCallback(async () => {
    if (!useAuthSessionStore.getState().token || underWay.current) return;
    underWay.current = true;
    setChecking(true);
    try {
      if (await checkVerificationStatus()) {
        toast.success("Correo verificado. Entrando al workspace…");
        void navigate("/workspace", { replace: true });
      } else {
        toast("Aún sin verificar", {
          description: "No detectamos la verificación. Revisa el enlace del correo o reenvía.",
        });
      }
    } catch {
      // An unreachable service says nothing new about the address: the page stays as it is.
    } finally {
      underWay.current = false;
      setChecking(false);
    }
  }, [navigate]);

  return { checking, recheck };
}
