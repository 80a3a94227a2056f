/** The top-level `versionHash` of an answer when it is a non-empty text; anything else is no hash. */
export function versionHashOf(body: unknown): string | null {
  const hash = typeof body === "object" && body !== null ? (body as { versionHash?: unknown }).versionHash : null;
  return typeof hash === "string" && hash !== "" ? hash : null;
}
