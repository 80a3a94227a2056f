import type { Db } from "../db/database.js";
import { nowIso } from "../lib/ids.js";
import { newToken, tokenDigest } from "../lib/secrets.js";
import type { UserRow } from "./users.js";

/** Opens a session and gives the token once; only its digest is stored. */
export function createSession(db: Db, userId: string): string {
  const token = newToken();
  db.prepare("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?, ?, ?)").run(tokenDigest(token), userId, nowIso());
  return token;
}

export function userOfSession(db: Db, token: string): UserRow | null {
  const row = db
    .prepare("SELECT users.* FROM sessions JOIN users ON users.id = sessions.user_id WHERE sessions.token_hash = ?")
    .get(tokenDigest(token)) as UserRow | undefined;
  return row ?? null;
}
