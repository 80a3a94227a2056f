/** A random UUID where the web view offers one, else the fallback prefix, "-" and a random fraction. */
export function newRowId(fallbackPrefix: string = String(Date.now())): string {
  const uuid = globalThis.crypto?.randomUUID?.bind(globalThis.crypto);
  if (uuid) return uuid();
  return `${fallbackPrefix}-${Math.random()}`;
}
