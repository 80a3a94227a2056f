import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";

export type JoinResult = { kind: "sent" } | { kind: "error"; error: string };

const UNVERIFIED_EMAIL_TEXT =
  "Debes verificar tu correo antes de unirte a una organización. Abre «Verificación de correo» desde tu sesión o visita /verify-email.";

/** The text of a refused join request; the back end's own wording for an unconfirmed address is replaced. */
function joinErrorText(status: number, body: unknown): string {
  const error = apiErrorText(body, "No se pudo enviar la solicitud");
  return status === 403 && error === "Email not verified" ? UNVERIFIED_EMAIL_TEXT : error;
}

/** Asks to join the organisation of an invitation link. Rejects when the service cannot be reached. */
export async function requestJoin(linkToken: string, sessionToken: string): Promise<JoinResult> {
  const response = await apiFetch("/organizations/join", {
    method: "POST",
    token: sessionToken,
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ token: linkToken }),
  });
  if (response.ok) return { kind: "sent" };
  return { kind: "error", error: joinErrorText(response.status, await readJsonBody(response)) };
}

/** The login page's address that comes back to this invitation once signed in. */
export function loginPathBackTo(linkToken: string): string {
  return `/login?next=${encodeURIComponent(`/invite?token=${encodeURIComponent(linkToken)}`)}`;
}
