import type { Page } from "@playwright/test";
import { callApi } from "./api-client";

/** The user object as the pages keep it in their session. */
export type SessionUserRecord = Record<string, unknown> & { id: string; email: string; emailVerifiedAt: string | null };

export interface ApiSession {
  token: string;
  user: SessionUserRecord;
}

let counter = 0;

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
      password: "contraseña-e2e",
      useType: "personal",
    },
  })) as ApiSession;
  if (options.confirm === false) return registered;
  const outbox = (await callApi(apiBaseUrl, "GET", `/test/outbox?recipient=${encodeURIComponent(email)}`)) as {
    messages: { kind: string; link: string }[];
  };
  const link = outbox.messages.filter((message) => message.kind === "verify-email").at(-1)?.link;
  const token = link ? new URL(link).searchParams.get("token") : null;
  if (!token) throw new Error(`no confirmation link for ${email}`);
  await callApi(apiBaseUrl, "POST", "/auth/confirm", { body: { token } });
  const me = (await callApi(apiBaseUrl, "GET", "/auth/me", { token: registered.token })) as { user: SessionUserRecord };
  return { token: registered.token, user: me.user };
}

/** Stores the session before any page script runs, in the envelope the pages' session store writes. */
export async function storeSession(page: Page, session: ApiSession): Promise<void> {
  const envelope = {
    state: { token: session.token, user: session.user, rememberMe: true, lastActiveWorkspaceId: null },
    version: 0,
  };
  await page.addInitScript((text) => {
    if (!window.localStorage.getItem("quarnhub-auth")) window.localStorage.setItem("quarnhub-auth", text);
  }, JSON.stringify(envelope));
}
