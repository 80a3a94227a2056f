/** The method as sent, in upper case; a missing method is "GET". */
export function normalizedMethod(method: string | undefined): string {
  return (method ?? "GET").toUpperCase();
}

const MUTATING_METHODS = new Set(["POST", "PATCH", "PUT", "DELETE"]);

export function isMutatingMethod(method: string | undefined): boolean {
  return MUTATING_METHODS.has(normalizedMethod(method));
}
