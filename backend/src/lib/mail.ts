import fp from "fastify-plugin";
import { insertMail, type MailKind } from "../repositories/outbox.js";

declare module "fastify" {
  interface FastifyInstance {
    sendMail(recipient: string, kind: MailKind, link: string): void;
  }
}

/** Keeps each e-mail in the outbox and prints its deep link: this service delivers no real mail. */
export const mailPlugin = fp<{ print: boolean }>(
  async (app, options) => {
    app.decorate("sendMail", (recipient: string, kind: MailKind, link: string) => {
      insertMail(app.db, recipient, kind, link);
      if (options.print) process.stdout.write(outboxLine(recipient, kind, link));
    });
  },
  { name: "mail", dependencies: ["database"] },
);

/**
 * The path and query of the page a deep link opens: a browser cannot follow "quarnhub://", so the
 * printed mail also names the page to open on the site's own address.
 */
export function pagePathOfLink(link: string): string {
  const url = new URL(link);
  return `/${url.hostname}${url.pathname === "/" ? "" : url.pathname}${url.search}`;
}

export function outboxLine(recipient: string, kind: MailKind, link: string): string {
  return `[outbox] ${kind} for ${recipient}: ${link} (en un navegador: ${pagePathOfLink(link)})\n`;
}

export const verifyEmailLink = (token: string) => `quarnhub://verify-email?token=${encodeURIComponent(token)}`;
export const inviteLink = (token: string) => `quarnhub://invite?token=${encodeURIComponent(token)}`;
