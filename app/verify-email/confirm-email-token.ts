import { toast } from "sonner";
import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { checkVerificationStatus } from "./check-verification-status";
import { clearConfirmGuard, readConfirmGuard, writeConfirmGuard } from "./confirm-guard";

/** What the page's router must do for a confirmation: react-router's `navigate` fits as it is. */
export type ReplaceRoute = (to: string, options: { replace: true }) => void | Promise<void>;

const FALLBACK_FAILURE = "No se pudo confirmar el correo.";

const REASON_TEXTS = new Map<unknown, string>([
  ["token_invalid", "El enlace no es válido."],
  ["token_expired_or_used", "El enlace expiró o ya se usó. Solicita uno nuevo."],
]);

/** The answer's `ok` flag when the body is an object that carries one. */
function okFlagOf(body: unknown): boolean | undefined {
  if (typeof body !== "object" || body === null) return undefined;
  const ok = (body as { ok?: unknown }).ok;
  return typeof ok === "boolean" ? ok : undefined;
}

function reasonTextOf(body: unknown): string {
  return REASON_TEXTS.get((body as { reason?: unknown }).reason) ?? FALLBACK_FAILURE;
}

/**
 * Confirms the address with the token of a confirmation link, at most once per web-view session.
 * Resolves when there is nothing (more) to do; never rejects.
 * `onConfirming` is called with true only when a request actually starts.
 */
export async function confirmEmailToken(
  linkToken: string,
  navigate: ReplaceRoute,
  onConfirming: (confirming: boolean) => void,
): Promise<void> {
  if (!linkToken) return;
  const guard = readConfirmGuard(linkToken);
  if (guard === "done") {
    void navigate("/verify-email", { replace: true });
    return;
  }
  // Another render, a repeated deep link or a reload during the request already started it.
  if (guard === "pending") return;
  writeConfirmGuard(linkToken, "pending");

  onConfirming(true);
  try {
    // Confirming needs no session: the link token alone proves the address.
    const response = await apiFetch("/auth/confirm", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ token: linkToken }),
    });
    const body = await readJsonBody(response);
    void navigate("/verify-email", { replace: true });

    const ok = okFlagOf(body);
    if (response.ok && ok === true) {
      writeConfirmGuard(linkToken, "done");
      toast.success("Correo verificado correctamente.");
      if (useAuthSessionStore.getState().token && (await checkVerificationStatus())) {
        void navigate("/workspace", { replace: true });
      }
    } else {
      clearConfirmGuard(linkToken);
      toast.error(ok === false ? reasonTextOf(body) : apiErrorText(body, FALLBACK_FAILURE));
    }
  } catch {
    clearConfirmGuard(linkToken);
    toast.error("Error de red al confirmar el correo.");
  } finally {
    onConfirming(false);
  }
}
