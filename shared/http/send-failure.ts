const GET_BODY_REFUSED = "Error de red: Las peticiones GET o HEAD no pueden enviar un cuerpo (body) en el navegador.";

/** The text a failed send shows: the error's message, else "Error de red"; a refused GET body in plain words. */
export function sendFailureText(failure: unknown): string {
  const message = failure instanceof Error && failure.message ? failure.message : null;
  if (message === null) return "Error de red";
  const lower = message.trim().toLowerCase();
  if (lower.includes("cannot have a body") && (lower.includes("get") || lower.includes("head") || lower.includes("window.fetch"))) {
    return GET_BODY_REFUSED;
  }
  return message;
}

export const GET_WITH_BODY_WARNING =
  "Las peticiones GET o HEAD con cuerpo pueden ser rechazadas por el navegador. La aplicación de escritorio las envía por su cliente HTTP nativo.";
