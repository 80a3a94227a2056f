import type { Db } from "../db/database.js";
import { newToken, tokenDigest } from "../lib/secrets.js";

export const confirmationLifetimeMs = 48 * 60 * 60 * 1000;

export type ConfirmOutcome = { ok: true; userId: string } | { ok: false; reason: "token_invalid" | "token_expired_or_used" };

/** A new token replaces every unused one of the account: only the latest link sent can confirm. */
export function issueConfirmationToken(db: Db, userId: string, now = new Date()): string {
  const token = newToken();
  const expiresAt = new Date(now.getTime() + confirmationLifetimeMs).toISOString();
  db.prepare("DELETE FROM email_tokens WHERE user_id = ? AND used_at IS NULL").run(userId);
  db.prepare("INSERT INTO email_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)").run(tokenDigest(token), userId, expiresAt);
  return token;
}

/** Uses the token up when it is valid; a token works once and only within its lifetime. */
export function consumeConfirmationToken(db: Db, token: string, now = new Date()): ConfirmOutcome {
  const row = db.prepare("SELECT user_id, expires_at, used_at FROM email_tokens WHERE token_hash = ?").get(tokenDigest(token)) as
    | { user_id: string; expires_at: string; used_at: string | null }
    | undefined;
  if (!row) return { ok: false, reason: "token_invalid" };
  if (row.used_at || Date.parse(row.expires_at) <= now.getTime()) return { ok: false, reason: "token_expired_or_used" };
  db.prepare("UPDATE email_tokens SET used_at = ? WHERE token_hash = ?").run(now.toISOString(), tokenDigest(token));
  return { ok: true, userId: row.user_id };
}
