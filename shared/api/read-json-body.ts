/** The body parsed as JSON; a body that does not parse counts as no body (null). */
export async function readJsonBody(response: Response): Promise<unknown> {
  try {
    return (await response.json()) as unknown;
  } catch {
    return null;
  }
}

/** The answer's `error` text when it has one, else the caller's fixed message. */
export function apiErrorText(body: unknown, fallback: string): string {
  if (typeof body === "object" && body !== null) {
    const error = (body as { error?: unknown }).error;
    if (typeof error === "string" && error !== "") return error;
  }
  return fallback;
}
