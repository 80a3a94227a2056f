import { useCallback, useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { checkVerificationStatus } from "./check-verification-status";
import type { ReplaceRoute } from "./confirm-email-token";

export const RESEND_COOLDOWN_SECONDS = 60;

function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Resending the confirmation e-mail, with a cooldown that lives only as long as the page. */
export function useResendVerification(navigate: ReplaceRoute) {
  const [sending, setSending] = useState(false);
  const [cooldownSeconds, setCooldownSeconds] = useState(0);
  // State updates land after the render; the ref stops a second press in the same moment.
  const underWay = useRef(false);

  useEffect(() => {
    if (cooldownSeconds <= 0) return;
    const timer = setTimeout(() => setCooldownSeconds((seconds) => Math.max(0, seconds - 1)), 1000);
    return () => clearTimeout(timer);
  }, [cooldownSeconds]);

  const resend = useCallback(async () => {
    const { token } = useAuthSessionStore.getState();
    if (!token || cooldownSeconds > 0 || underWay.current) return;
    underWay.current = true;
    setSending(true);
    try {
      const response = await apiFetch("/auth/verification/email", { method: "POST", token });
      const body = await readJsonBody(response);
      if (!response.ok) {
        toast.error(apiErrorText(body, "No se pudo reenviar el correo"));
        return;
      }
      if (!isJsonObject(body)) throw new Error("resend answer is not an object");
      if (body.alreadyVerified === true) {
        toast.success("Tu correo ya estaba verificado.");
        if (await checkVerificationStatus()) void navigate("/workspace", { replace: true });
        return;
      }
      toast.success("Te hemos enviado un nuevo enlace de verificación.");
      setCooldownSeconds(RESEND_COOLDOWN_SECONDS);
    } catch {
      toast.error("Error de red al reenviar.");
    } finally {
      underWay.current = false;
      setSending(false);
    }
  }, [cooldownSeconds, navigate]);

  return { sending, cooldownSeconds, resend };
}
