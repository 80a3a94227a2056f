import type { TextStorage } from "@/shared/storage/text-storage";

/** True only when the envelope says the session must not outlive the web view's session. */
function isForgetful(envelopeText: string): boolean {
  try {
    const envelope: unknown = JSON.parse(envelopeText);
    if (typeof envelope !== "object" || envelope === null) return false;
    const state: unknown = (envelope as { state?: unknown }).state;
    if (typeof state !== "object" || state === null) return false;
    return (state as { rememberMe?: unknown }).rememberMe === false;
  } catch {
    return false;
  }
}

/**
 * Serves one key from two storages so that at most one copy exists: a remembered
 * session lives in local storage, any other in session storage, which ends with
 * the web view's session. Every other key reads as nothing and ignores writes.
 */
export function createRememberMeStorage(key: string, local: TextStorage, session: TextStorage): TextStorage {
  return {
    getItem(name) {
      if (name !== key) return null;
      return local.getItem(key) ?? session.getItem(key);
    },
    setItem(name, text) {
      if (name !== key) return "refused";
      const [target, other] = isForgetful(text) ? [session, local] : [local, session];
      const outcome = target.setItem(key, text);
      other.removeItem(key);
      return outcome;
    },
    removeItem(name) {
      if (name !== key) return;
      local.removeItem(key);
      session.removeItem(key);
    },
  };
}
