import type { Db } from "../db/database.js";
import { newId, nowIso } from "../lib/ids.js";

export interface UserRow {
  id: string;
  username: string;
  email: string;
  password_hash: string;
  first_name: string;
  last_name: string;
  birth_date: string;
  company: string | null;
  use_type: string;
  role: string;
  email_verified_at: string | null;
  verification_sent_at: string | null;
  created_at: string;
}

export interface NewUser {
  username: string;
  email: string;
  passwordHash: string;
  firstName: string;
  lastName: string;
  birthDate: string;
  company?: string;
  useType: string;
}

/** The user object that login, registration and /auth/me answer. */
export function publicUser(user: UserRow) {
  return {
    id: user.id,
    username: user.username,
    email: user.email,
    firstName: user.first_name,
    lastName: user.last_name,
    birthDate: user.birth_date,
    ...(user.company ? { company: user.company } : {}),
    useType: user.use_type,
    role: user.role,
    emailVerifiedAt: user.email_verified_at,
  };
}

export function findUserById(db: Db, id: string): UserRow | null {
  return (db.prepare("SELECT * FROM users WHERE id = ?").get(id) as UserRow | undefined) ?? null;
}

export function findUserByEmail(db: Db, email: string): UserRow | null {
  return (db.prepare("SELECT * FROM users WHERE email = ?").get(email) as UserRow | undefined) ?? null;
}

export function usernameOrEmailTaken(db: Db, username: string, email: string): "username" | "email" | null {
  if (db.prepare("SELECT 1 FROM users WHERE email = ?").get(email)) return "email";
  if (db.prepare("SELECT 1 FROM users WHERE username = ?").get(username)) return "username";
  return null;
}

export function insertUser(db: Db, user: NewUser): UserRow {
  const id = newId();
  db.prepare(
    `INSERT INTO users (id, username, email, password_hash, first_name, last_name, birth_date, company, use_type, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    id,
    user.username,
    user.email,
    user.passwordHash,
    user.firstName,
    user.lastName,
    user.birthDate,
    user.company ?? null,
    user.useType,
    nowIso(),
  );
  return findUserById(db, id)!;
}

export function markEmailVerified(db: Db, userId: string): void {
  db.prepare("UPDATE users SET email_verified_at = ? WHERE id = ? AND email_verified_at IS NULL").run(nowIso(), userId);
}

export function setVerificationSentAt(db: Db, userId: string, at: string): void {
  db.prepare("UPDATE users SET verification_sent_at = ? WHERE id = ?").run(at, userId);
}
