import { describe, expect, it } from "vitest";
import { TestService } from "../../testing/test-app.js";

const validRegistration = {
  username: "marta",
  email: "marta@example.test",
  firstName: "Marta",
  lastName: "Ruiz",
  birthDate: "1991-03-04",
  password: "clave-larga",
  company: "Acme",
  useType: "enterprise",
};

describe("POST /auth/register", () => {
  it("creates an unconfirmed user with a private workspace, a session and a confirmation e-mail", async () => {
    const service = await TestService.start();
    const answer = await service.call("POST", "/auth/register", { body: validRegistration });
    expect(answer.status).toBe(201);
    expect(answer.body.token).toMatch(/^[A-Za-z0-9_-]{40,}$/);
    expect(answer.body.user).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{24}$/),
      username: "marta",
      email: "marta@example.test",
      firstName: "Marta",
      lastName: "Ruiz",
      birthDate: "1991-03-04",
      company: "Acme",
      useType: "enterprise",
      role: "user",
      emailVerifiedAt: null,
    });
    const tree = await service.call("GET", "/workspaces/tree", { token: answer.body.token });
    expect(tree.body).toEqual({ privateWorkspace: { id: expect.stringMatching(/^[0-9a-f]{24}$/), label: expect.any(String) }, organizations: [] });
    expect(service.confirmationToken("marta@example.test")).toMatch(/^[A-Za-z0-9_-]+$/);
    const stored = service.db.prepare("SELECT password_hash FROM users").get() as { password_hash: string };
    expect(stored.password_hash).toMatch(/^scrypt\$/);
    const session = service.db.prepare("SELECT token_hash FROM sessions").get() as { token_hash: string };
    expect(session.token_hash).not.toContain(answer.body.token);
  });

  it("leaves out an empty company and defaults the use type", async () => {
    const service = await TestService.start();
    const { company: _company, useType: _useType, ...rest } = validRegistration;
    const answer = await service.call("POST", "/auth/register", { body: rest });
    expect(answer.body.user).not.toHaveProperty("company");
    expect(answer.body.user.useType).toBe("personal");
  });

  it.each([
    ["a taken e-mail in another case", { username: "otra", email: "MARTA@example.test" }, 409, "Ya existe una cuenta con ese email"],
    ["a taken user name", { email: "otra@example.test" }, 409, "Ese nombre de usuario ya está en uso"],
    ["a short password", { email: "b@example.test", username: "b", password: "1234567" }, 400, "Datos no válidos: el campo «password» es demasiado corto"],
    ["an invalid e-mail", { email: "no-es-email", username: "c" }, 400, "Datos no válidos: el campo «email» no tiene el formato esperado"],
    ["an invalid date", { email: "d@example.test", username: "d", birthDate: "04/03/1991" }, 400, "Datos no válidos: el campo «birthDate» no tiene el formato esperado"],
    ["a blank first name", { email: "e@example.test", username: "e", firstName: "   " }, 400, "Datos no válidos: el campo «firstName» no tiene el formato esperado"],
    ["an unknown use type", { email: "f@example.test", username: "f", useType: "otro" }, 400, "Datos no válidos: el campo «useType» no es válido"],
  ])("refuses %s", async (_name, overrides, status, error) => {
    const service = await TestService.start();
    await service.call("POST", "/auth/register", { body: validRegistration });
    const answer = await service.call("POST", "/auth/register", { body: { ...validRegistration, ...overrides } });
    expect(answer).toMatchObject({ status, body: { error } });
    expect(service.db.prepare("SELECT COUNT(*) AS n FROM users").get()).toEqual({ n: 1 });
  });
});

describe("POST /auth/login and GET /auth/me", () => {
  it.each([
    ["the right password", "marta@example.test", "clave-larga", 200],
    ["the e-mail in another case", "Marta@Example.test", "clave-larga", 200],
    ["a wrong password", "marta@example.test", "otra-clave", 401],
    ["an unknown e-mail", "nadie@example.test", "clave-larga", 401],
  ])("logs in with %s", async (_name, email, password, status) => {
    const service = await TestService.start();
    await service.call("POST", "/auth/register", { body: validRegistration });
    const answer = await service.call("POST", "/auth/login", { body: { email, password } });
    expect(answer.status).toBe(status);
    if (status === 200) {
      const me = await service.call("GET", "/auth/me", { token: answer.body.token });
      expect(me.body.user.username).toBe("marta");
    } else {
      expect(answer.body).toEqual({ error: "Email o contraseña incorrectos" });
    }
  });

  it.each([
    ["no token", undefined],
    ["an unknown token", "no-such-token"],
  ])("refuses /auth/me with %s", async (_name, token) => {
    const service = await TestService.start();
    const answer = await service.call("GET", "/auth/me", { token });
    expect(answer).toMatchObject({ status: 401, body: { error: expect.any(String) } });
  });
});

describe("POST /auth/confirm", () => {
  it("confirms once; the same token then counts as used", async () => {
    const service = await TestService.start();
    const user = await service.register();
    const token = service.confirmationToken(user.email);
    expect((await service.call("POST", "/auth/confirm", { body: { token } })).body).toEqual({ ok: true });
    const me = await service.call("GET", "/auth/me", { token: user.token });
    expect(me.body.user.emailVerifiedAt).toMatch(/^\d{4}-\d{2}-\d{2}T/);
    const again = await service.call("POST", "/auth/confirm", { body: { token } });
    expect(again).toMatchObject({ status: 400, body: { ok: false, reason: "token_expired_or_used" } });
  });

  it.each([
    ["an unknown token", () => "not-a-token", "token_invalid"],
    ["an expired token", (service: TestService) => {
      service.db.prepare("UPDATE email_tokens SET expires_at = ?").run(new Date(Date.now() - 1000).toISOString());
      return undefined;
    }, "token_expired_or_used"],
  ])("answers %s with its reason", async (_name, prepare, reason) => {
    const service = await TestService.start();
    const user = await service.register();
    const token = prepare(service) ?? service.confirmationToken(user.email);
    const answer = await service.call("POST", "/auth/confirm", { body: { token } });
    expect(answer.body).toEqual({ ok: false, reason });
    expect((await service.call("GET", "/auth/me", { token: user.token })).body.user.emailVerifiedAt).toBeNull();
  });

  it("gives each token a lifetime of 48 hours", async () => {
    const service = await TestService.start();
    await service.register();
    const { expires_at } = service.db.prepare("SELECT expires_at FROM email_tokens").get() as { expires_at: string };
    const hours = (Date.parse(expires_at) - Date.now()) / 3_600_000;
    expect(hours).toBeGreaterThan(47.9);
    expect(hours).toBeLessThanOrEqual(48);
  });
});

describe("POST /auth/verification/email", () => {
  it("refuses a second e-mail within a minute and sends a new token after it", async () => {
    const service = await TestService.start();
    const user = await service.register();
    const first = service.confirmationToken(user.email);
    const soon = await service.call("POST", "/auth/verification/email", { token: user.token });
    expect(soon).toMatchObject({ status: 429, body: { error: expect.any(String) } });
    service.db.prepare("UPDATE users SET verification_sent_at = ?").run(new Date(Date.now() - 61_000).toISOString());
    const later = await service.call("POST", "/auth/verification/email", { token: user.token });
    expect(later).toMatchObject({ status: 200, body: { alreadyVerified: false } });
    const second = service.confirmationToken(user.email);
    expect(second).not.toBe(first);
    expect((await service.call("POST", "/auth/confirm", { body: { token: second } })).body).toEqual({ ok: true });
  });

  it("answers alreadyVerified for a confirmed address and needs a session", async () => {
    const service = await TestService.start();
    const user = await service.registerConfirmed();
    expect((await service.call("POST", "/auth/verification/email", { token: user.token })).body).toEqual({ alreadyVerified: true });
    expect((await service.call("POST", "/auth/verification/email")).status).toBe(401);
  });
});

describe("GET /test/outbox", () => {
  it.each([
    [false, 404],
    [true, 200],
  ])("is served only when asked for (%s)", async (exposeOutbox, status) => {
    const service = await TestService.start({ exposeOutbox });
    const user = await service.register();
    const answer = await service.call("GET", `/test/outbox?recipient=${encodeURIComponent(user.email)}`);
    expect(answer.status).toBe(status);
    if (exposeOutbox) expect(answer.body.messages[0].link).toMatch(/^quarnhub:\/\/verify-email\?token=/);
  });
});
