import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { currentUser } from "../../lib/current-user.js";
import { conflict, HttpError, unauthorized } from "../../lib/http-error.js";
import { verifyEmailLink } from "../../lib/mail.js";
import { hashPassword, verifyPassword } from "../../lib/secrets.js";
import { consumeConfirmationToken, issueConfirmationToken } from "../../repositories/email-tokens.js";
import { createSession } from "../../repositories/sessions.js";
import {
  findUserByEmail,
  insertUser,
  markEmailVerified,
  publicUser,
  setVerificationSentAt,
  usernameOrEmailTaken,
  type UserRow,
} from "../../repositories/users.js";
import { createPrivateWorkspace } from "../../repositories/workspaces.js";

export const resendIntervalMs = 60_000;

const RegisterBody = Type.Object({
  username: Type.String({ minLength: 1, maxLength: 100, pattern: "\\S" }),
  email: Type.String({ format: "email", maxLength: 254 }),
  firstName: Type.String({ minLength: 1, maxLength: 100, pattern: "\\S" }),
  lastName: Type.String({ minLength: 1, maxLength: 100, pattern: "\\S" }),
  birthDate: Type.String({ format: "date" }),
  password: Type.String({ minLength: 8, maxLength: 1024 }),
  company: Type.Optional(Type.String({ maxLength: 200 })),
  useType: Type.Optional(Type.Union([Type.Literal("personal"), Type.Literal("enterprise")])),
});

const LoginBody = Type.Object({
  email: Type.String({ maxLength: 254 }),
  password: Type.String({ maxLength: 1024 }),
});

const TokenBody = Type.Object({ token: Type.String({ maxLength: 512 }) });

export const authRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;

  function sendConfirmation(user: UserRow): void {
    const token = issueConfirmationToken(db, user.id);
    setVerificationSentAt(db, user.id, new Date().toISOString());
    app.sendMail(user.email, "verify-email", verifyEmailLink(token));
  }

  app.post("/register", { schema: { body: RegisterBody } }, async (request, reply) => {
    const body = request.body;
    const email = body.email.trim();
    const username = body.username.trim();
    const taken = usernameOrEmailTaken(db, username, email);
    if (taken === "email") throw conflict("Ya existe una cuenta con ese email");
    if (taken === "username") throw conflict("Ese nombre de usuario ya está en uso");
    const passwordHash = await hashPassword(body.password);
    const user = db.transaction(() => {
      const created = insertUser(db, {
        username,
        email,
        passwordHash,
        firstName: body.firstName.trim(),
        lastName: body.lastName.trim(),
        birthDate: body.birthDate,
        company: body.company?.trim() || undefined,
        useType: body.useType ?? "personal",
      });
      createPrivateWorkspace(db, created.id);
      return created;
    })();
    sendConfirmation(user);
    return reply.status(201).send({ token: createSession(db, user.id), user: publicUser(user) });
  });

  app.post("/login", { schema: { body: LoginBody } }, async (request) => {
    const user = findUserByEmail(db, request.body.email.trim());
    const valid = user ? await verifyPassword(request.body.password, user.password_hash) : false;
    if (!user || !valid) throw unauthorized("Email o contraseña incorrectos");
    return { token: createSession(db, user.id), user: publicUser(user) };
  });

  app.get("/me", async (request) => ({ user: publicUser(currentUser(request)) }));

  app.post("/confirm", { schema: { body: TokenBody } }, async (request, reply) => {
    const outcome = db.transaction(() => {
      const result = consumeConfirmationToken(db, request.body.token);
      if (result.ok) markEmailVerified(db, result.userId);
      return result;
    })();
    if (!outcome.ok) return reply.status(400).send({ ok: false, reason: outcome.reason });
    return { ok: true };
  });

  app.post("/verification/email", async (request) => {
    const user = currentUser(request);
    if (user.email_verified_at) return { alreadyVerified: true };
    const lastSent = user.verification_sent_at ? Date.parse(user.verification_sent_at) : 0;
    if (Date.now() - lastSent < resendIntervalMs) {
      throw new HttpError(429, "Espera un minuto antes de pedir otro correo de verificación");
    }
    sendConfirmation(user);
    return { alreadyVerified: false };
  });
};
