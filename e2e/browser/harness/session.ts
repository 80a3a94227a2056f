import type { Page } from "@playwright/test";
import { callApi } from "./api-client";

/** The user object as the pages keep it in their session. */
export type SessionUserRecord = Record<string, unknown> & { id: string; email: string; emailVerifiedAt: string | null };

export interface ApiSession {
  token: string;
  user: SessionUserRecord;
}

/** The password of every user that signUpThroughApi registers. */
export const SIGN_UP_PASSWORD = "contraseña-e2e";

let counter = 0;

/** The last link of that kind that the back end put in the recipient's outbox (served by the back end under test only). */
export async function outboxLink(apiBaseUrl: string, recipient: string, kind: string): Promise<string> {
  const outbox = (await callApi(apiBaseUrl, "GET", `/test/outbox?recipient=${encodeURIComponent(recipient)}`)) as {
    messages: { kind: string; link: string }[];
  };
  const link = outbox.messages.filter((message) => message.kind === kind).at(-1)?.link;
  if (!link) throw new Error(`no ${kind} link for ${recipient}`);
  return link;
}

/**
 * Registers a new user through the back end and, unless told otherwise, confirms the address with
 * the link from the outbox (served by the back end under test only).
 */
export async function signUpThroughApi(apiBaseUrl: string, options: { confirm?: boolean } = {}): Promise<ApiSession> {
  counter += 1;
  const tag = `${Date.now().toString(36)}${counter}`;
  const email = `e2e-${tag}@example.test`;
  const registered = (await callApi(apiBaseUrl, "POST", "/auth/register", {
    body: {
      username: `e2e${tag}`,
      email,
      firstName: "Prueba",
      lastName: "Extremo",
      birthDate: "1990-01-01",
      password: SIGN_UP_PASSWORD,
      useType: "personal",
    },
  })) as ApiSession;
  if (options.confirm === false) return registered;
  const token = new URL(await outboxLink(apiBaseUrl, email, "verify-email")).searchParams.get("token");
  if (!token) throw new Error(`no confirmation token for ${email}`);
  await callApi(apiBaseUrl, "POST", "/auth/confirm", { body: { token } });
  const me = (await callApi(apiBaseUrl, "GET", "/auth/me", { token: registered.token })) as { user: SessionUserRecord };
  return { token: registered.token, user: me.user };
}

/**
 * The session as the pages' session store writes it under "quarnhub-auth": in local storage when the
 * user chose "Recordarme", else in session storage.
 */
export function sessionText(session: ApiSession, { remember, workspaceId }: { remember: boolean; workspaceId: string | null }): string {
  const envelope = {
    state: { token: session.token, user: session.user, rememberMe: remember, lastActiveWorkspaceId: workspaceId },
    version: 0,
  };
  return JSON.stringify(envelope);
}

/** The session of a user who chose to stay signed in, as the pages' session store writes it under "quarnhub-auth". */
export function rememberedSessionText(session: ApiSession, lastActiveWorkspaceId: string | null = null): string {
  return sessionText(session, { remember: true, workspaceId: lastActiveWorkspaceId });
}

/** Stores the session before any page script runs, in the envelope the pages' session store writes. */
export async function storeSession(page: Page, session: ApiSession): Promise<void> {
  await page.addInitScript((text) => {
    if (!window.localStorage.getItem("quarnhub-auth")) window.localStorage.setItem("quarnhub-auth", text);
  }, rememberedSessionText(session));
}
