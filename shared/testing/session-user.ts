import type { SessionUser } from "@/shared/session/session-user";

/** A signed-up user whose e-mail address is confirmed, so every guard lets them in. */
export function sessionUser(overrides: Partial<SessionUser> = {}): SessionUser {
  return {
    id: "0123456789abcdef01234567",
    username: "ana",
    email: "ana@example.test",
    firstName: "Ana",
    lastName: "López",
    birthDate: "1990-05-01T00:00:00.000Z",
    useType: "personal",
    role: "user",
    emailVerifiedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}
