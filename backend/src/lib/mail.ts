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
      if (options.print) process.stdout.write(`[outbox] ${kind} for ${recipient}: ${link}\n`);
    });
  },
  { name: "mail", dependencies: ["database"] },
);

export const verifyEmailLink = (token: string) => `quarnhub://verify-email?token=${encodeURIComponent(token)}`;
export const inviteLink = (token: string) => `quarnhub://invite?token=${encodeURIComponent(token)}`;
