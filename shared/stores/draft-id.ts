/** A random UUID where the web view offers one, else "draft-", the time in ms, "-" and random hex digits. */
export function makeDraftId(): string {
  const uuid = globalThis.crypto?.randomUUID?.bind(globalThis.crypto);
  if (uuid) return uuid();
  return `draft-${Date.now()}-${Math.random().toString(16).slice(2)}`;
}
