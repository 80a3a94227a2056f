import type { SessionUser } from "@/shared/session/session-user";

/**
 * Only a path of these pages may come from the query. Besides "//", a backslash or a tab or line
 * break after the first "/" turns the value into another site's address once a URL parser reads it.
 */
export function isOwnPath(next: string | null): next is string {
  return next !== null && /^\/(?![/\\])/.test(next) && !/[\t\n\r]/.test(next);
}

/** Where a successful sign-in leads: the page asked for in the query, else by the address's state. */
export function loginTarget(next: string | null, user: SessionUser): string {
  if (isOwnPath(next)) return next;
  return user.emailVerifiedAt ? "/workspace" : "/verify-email";
}
