const GET_BODY_REFUSED = "Error de red: Las peticiones GET o HEAD no pueden enviar un cuerpo (body) en el navegador.";

/** What a failed send tells the user: the error line's text, and the native reason behind "Error de red". */
export interface SendFailure {
  text: string;
  /** The desktop bridge's own words for a failure that reads "Error de red" (a refused connection, a certificate); null otherwise. */
  reason: string | null;
}

/**
 * The error's message, else "Error de red": failures of bridge commands arrive as plain values,
 * whose text stays at hand as the reason. A refused GET body is said in plain words.
 */
export function sendFailure(failure: unknown): SendFailure {
  const message = failure instanceof Error && failure.message ? failure.message : null;
  if (message === null) {
    const reason = failure instanceof Error || failure === null || failure === undefined ? "" : String(failure).trim();
    return { text: "Error de red", reason: reason === "" ? null : reason };
  }
  const lower = message.trim().toLowerCase();
  if (lower.includes("cannot have a body") && (lower.includes("get") || lower.includes("head") || lower.includes("window.fetch"))) {
    return { text: GET_BODY_REFUSED, reason: null };
  }
  return { text: message, reason: null };
}

export const GET_WITH_BODY_WARNING =
  "Las peticiones GET o HEAD con cuerpo pueden ser rechazadas por el navegador. La aplicación de escritorio las envía por su cliente HTTP nativo.";
