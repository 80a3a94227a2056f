import type { Db } from "../db/database.js";
import { nowIso } from "../lib/ids.js";

export type MailKind = "verify-email" | "invite";

export interface OutboxEntry {
  id: number;
  recipient: string;
  kind: MailKind;
  link: string;
  createdAt: string;
}

export function insertMail(db: Db, recipient: string, kind: MailKind, link: string): void {
  db.prepare("INSERT INTO outbox (recipient, kind, link, created_at) VALUES (?, ?, ?, ?)").run(recipient, kind, link, nowIso());
}

export function listOutbox(db: Db, recipient?: string): OutboxEntry[] {
  const rows = (
    recipient
      ? db.prepare("SELECT * FROM outbox WHERE recipient = ? COLLATE NOCASE ORDER BY id").all(recipient)
      : db.prepare("SELECT * FROM outbox ORDER BY id").all()
  ) as { id: number; recipient: string; kind: MailKind; link: string; created_at: string }[];
  return rows.map((row) => ({ id: row.id, recipient: row.recipient, kind: row.kind, link: row.link, createdAt: row.created_at }));
}
