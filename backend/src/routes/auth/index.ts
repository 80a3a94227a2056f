import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { isUniqueViolation } from "../../db/database.js";
import type { Clock } from "../../lib/clock.js";
import { currentUser, requireSession } from "../../lib/current-user.js";
import { badRequest, conflict, HttpError, unauthorized } from "../../lib/http-error.js";
import { LoginLimiter } from "../../lib/login-limiter.js";
import { verifyEmailLink } from "../../lib/mail.js";
import { noStore } from "../../lib/protective-headers.js";
import { typedName } from "../../lib/schemas.js";
import { decoyPasswordHash, hashPassword, verifyPassword } from "../../lib/secrets.js";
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
  username: typedName(100),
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

export interface AuthOptions {
  clock: Clock;
}

/** The calendar date in UTC, in the same form as a birth date. */
const utcDate = (time: number) => new Date(time).toISOString().slice(0, 10);

function tooManyLogins(retryAfterMs: number): string {
  const minutes = Math.ceil(retryAfterMs / 60_000);
  return `Demasiados intentos fallidos de inicio de sesión. Vuelve a intentarlo en ${minutes} ${minutes === 1 ? "minuto" : "minutos"}.`;
}

export const authRoutes: FastifyPluginAsyncTypebox<AuthOptions> = async (app, { clock }) => {
  const db = app.db;
  const loginLimiter = new LoginLimiter(clock);
  const decoyHash = decoyPasswordHash();

  const sendConfirmation = db.transaction((user: UserRow) => {
    const now = new Date(clock());
    const token = issueConfirmationToken(db, user.id, now);
    setVerificationSentAt(db, user.id, now.toISOString());
    app.sendMail(user.email, "verify-email", verifyEmailLink(token));
  });

  function refuseTaken(username: string, email: string): void {
    const taken = usernameOrEmailTaken(db, username, email);
    if (taken === "email") throw conflict("Ya existe una cuenta con ese email");
    if (taken === "username") throw conflict("Ese nombre de usuario ya está en uso");
  }

  app.post("/register", { onRequest: noStore, schema: { body: RegisterBody } }, async (request, reply) => {
    const body = request.body;
    const email = body.email.trim();
    const username = body.username.trim();
    if (body.birthDate > utcDate(clock())) throw badRequest("La fecha de nacimiento no puede ser posterior a hoy");
    refuseTaken(username, email);
    const passwordHash = await hashPassword(body.password);
    const register = db.transaction(() => {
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
    });
    let user: UserRow;
    try {
      user = register();
    } catch (error) {
      // A registration running in parallel took the address or the name while this password was hashed.
      if (isUniqueViolation(error)) refuseTaken(username, email);
      throw error;
    }
    sendConfirmation(user);
    return reply.status(201).send({ token: createSession(db, user.id), user: publicUser(user) });
  });

  app.post("/login", { onRequest: noStore, schema: { body: LoginBody } }, async (request, reply) => {
    const email = request.body.email.trim();
    const outcome = await loginLimiter.attempt(email, request.ip, async () => {
      const user = findUserByEmail(db, email);
      // An unknown address is checked against a decoy, so that its answer takes as long as a known one's.
      const valid = await verifyPassword(request.body.password, user?.password_hash ?? decoyHash);
      return user && valid ? user : null;
    });
    if ("retryAfterMs" in outcome) {
      return reply
        .status(429)
        .header("Retry-After", String(Math.ceil(outcome.retryAfterMs / 1000)))
        .send({ error: tooManyLogins(outcome.retryAfterMs) });
    }
    if (!outcome.value) throw unauthorized("Email o contraseña incorrectos");
    return { token: createSession(db, outcome.value.id), user: publicUser(outcome.value) };
  });

  app.get("/me", { onRequest: requireSession }, async (request) => ({ user: publicUser(currentUser(request)) }));

  app.post("/confirm", { schema: { body: TokenBody } }, async (request, reply) => {
    const outcome = db.transaction(() => {
      const result = consumeConfirmationToken(db, request.body.token, new Date(clock()));
      if (result.ok) markEmailVerified(db, result.userId);
      return result;
    })();
    if (!outcome.ok) return reply.status(400).send({ ok: false, reason: outcome.reason });
    return { ok: true };
  });

  app.post("/verification/email", { onRequest: requireSession }, async (request) => {
    const user = currentUser(request);
    if (user.email_verified_at) return { alreadyVerified: true };
    const lastSent = user.verification_sent_at ? Date.parse(user.verification_sent_at) : 0;
    if (clock() - lastSent < resendIntervalMs) {
      throw new HttpError(429, "Espera un minuto antes de pedir otro correo de verificación");
    }
    sendConfirmation(user);
    return { alreadyVerified: false };
  });
};
