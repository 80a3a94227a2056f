import { sessionTextStorage } from "@/shared/storage/text-storage";

/** How far the confirmation of one link token has come in this web-view session. */
export type ConfirmGuardState = "pending" | "done";

const GUARD_KEY_PREFIX = "quarnhub-email-confirm:";

function guardKey(linkToken: string): string {
  return `${GUARD_KEY_PREFIX}${linkToken}`;
}

/** The recorded state of a token; none when it was never started, failed, or storage is unreadable. */
export function readConfirmGuard(linkToken: string): ConfirmGuardState | null {
  const value = sessionTextStorage.getItem(guardKey(linkToken));
  return value === "pending" || value === "done" ? value : null;
}

export function writeConfirmGuard(linkToken: string, state: ConfirmGuardState): void {
  sessionTextStorage.setItem(guardKey(linkToken), state);
}

/** Forgets the token, so that the same link can be tried again. */
export function clearConfirmGuard(linkToken: string): void {
  sessionTextStorage.removeItem(guardKey(linkToken));
}
