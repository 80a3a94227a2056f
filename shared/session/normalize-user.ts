import type { SessionUser } from "./session-user";

type UserObject = Record<string, unknown>;

function asUserObject(value: unknown): UserObject {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as UserObject) : {};
}

/** Ids and names come as texts; a number (an id) is taken in its text form, anything else as empty. */
function text(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return "";
}

/** A Date or a time in milliseconds as ISO-8601; null when it is no valid time. */
function isoTextOf(value: unknown): string | null {
  const date = value instanceof Date ? value : typeof value === "number" ? new Date(value) : null;
  if (date === null || Number.isNaN(date.getTime())) return null;
  return date.toISOString();
}

function normalizeBirthDate(value: unknown): string | null {
  return typeof value === "string" ? value : isoTextOf(value);
}

function normalizeEmailVerifiedAt(value: unknown): string | null {
  if (value === undefined || value === null || value === "") return null;
  return typeof value === "string" ? value : isoTextOf(value);
}

/** Turns the back end's user object into the pages' `SessionUser`. Never throws. */
export function normalizeUser(raw: unknown): SessionUser {
  const user = asUserObject(raw);
  const normalized: SessionUser = {
    id: text(user.id),
    username: text(user.username),
    email: text(user.email),
    firstName: text(user.firstName),
    lastName: text(user.lastName),
    useType: text(user.useType),
    role: text(user.role),
    emailVerifiedAt: normalizeEmailVerifiedAt(user.emailVerifiedAt),
  };
  if ("birthDate" in user && user.birthDate !== undefined) normalized.birthDate = normalizeBirthDate(user.birthDate);
  // A company of null is the back end's "none given" and is kept as it came.
  if (typeof user.company === "string" || user.company === null) normalized.company = user.company;
  return normalized;
}

/** A user read back from browser storage: usable only when it still names an id. */
export function readStoredSessionUser(value: unknown): SessionUser | null | undefined {
  if (value === null) return null;
  const user = asUserObject(value);
  return typeof user.id === "string" && user.id !== "" ? normalizeUser(user) : undefined;
}
