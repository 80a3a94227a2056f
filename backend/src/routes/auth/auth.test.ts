import { beforeEach, describe, expect, it, vi } from "vitest";
import { loginLimits } from "../../lib/login-limiter.js";
import { verifyPassword } from "../../lib/secrets.js";
import { TestService } from "../../testing/test-app.js";

vi.mock("../../lib/secrets.js", async (importOriginal) => {
  const original = await importOriginal<typeof import("../../lib/secrets.js")>();
  return { ...original, verifyPassword: vi.fn(original.verifyPassword) };
});

beforeEach(async () => {
  const original = await vi.importActual<typeof import("../../lib/secrets.js")>("../../lib/secrets.js");
  vi.mocked(verifyPassword).mockReset().mockImplementation(original.verifyPassword);
});

/** A clock that stands still until the test moves it. */
function manualClock(startIso: string) {
  let now = Date.parse(startIso);
  return { read: () => now, advance: (ms: number) => void (now += ms) };
}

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

describe("POST /auth/register in parallel", () => {
  it.each([
    ["e-mail", (i: number) => ({ username: `marta${i}`, email: "Marta@example.test" }), "Ya existe una cuenta con ese email"],
    ["user name", (i: number) => ({ username: "marta", email: `marta${i}@example.test` }), "Ese nombre de usuario ya está en uso"],
  ])("with one %s creates one account and refuses the others as a later duplicate is refused", async (_name, fields, error) => {
    const service = await TestService.start();
    const register = (i: number) => service.call("POST", "/auth/register", { body: { ...validRegistration, ...fields(i) } });
    const answers = await Promise.all([1, 2, 3, 4, 5].map(register));
    expect(answers.map((answer) => answer.status).sort()).toEqual([201, 409, 409, 409, 409]);
    for (const answer of answers.filter((answer) => answer.status === 409)) expect(answer.body).toEqual({ error });
    expect(await register(6)).toMatchObject({ status: 409, body: { error } });
    expect(service.db.prepare("SELECT (SELECT COUNT(*) FROM users) AS users, (SELECT COUNT(*) FROM workspaces) AS workspaces").get()).toEqual({
      users: 1,
      workspaces: 1,
    });
  });
});

describe("POST /auth/register: birth date", () => {
  it.each([
    ["today in UTC", "2024-06-15", 201],
    ["the next UTC day", "2024-06-16", 400],
    ["a later year", "2099-01-01", 400],
  ])("judges %s against the service's clock", async (_name, birthDate, status) => {
    const service = await TestService.start({ clock: manualClock("2024-06-15T23:59:59.999Z").read });
    const answer = await service.call("POST", "/auth/register", { body: { ...validRegistration, birthDate } });
    expect(answer.status).toBe(status);
    if (status === 400) expect(answer.body).toEqual({ error: "La fecha de nacimiento no puede ser posterior a hoy" });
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
    // Known or not, the address costs one password check against a stored hash of the same form.
    expect(verifyPassword).toHaveBeenCalledTimes(1);
    expect(verifyPassword).toHaveBeenCalledWith(password, expect.stringMatching(/^scrypt\$[0-9a-f]{32}\$[0-9a-f]{128}$/));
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

describe("POST /auth/login: failed-login limit", () => {
  const windowMs = loginLimits.windowMs;
  const tooMany = (minutes: number) =>
    `Demasiados intentos fallidos de inicio de sesión. Vuelve a intentarlo en ${minutes} ${minutes === 1 ? "minuto" : "minutos"}.`;

  async function limitedService() {
    const clock = manualClock("2024-06-15T10:00:00Z");
    const service = await TestService.start({ clock: clock.read });
    await service.call("POST", "/auth/register", { body: validRegistration });
    await service.call("POST", "/auth/register", { body: { ...validRegistration, username: "ana", email: "ana@example.test" } });
    const login = (email: string, password: string, remoteAddress: string) =>
      service.call("POST", "/auth/login", { body: { email, password }, remoteAddress });
    return { clock, login };
  }

  it.each([
    {
      name: "one account from many addresses",
      failure: (i: number) => ["MARTA@example.test", `10.0.0.${i}`],
      blocked: ["marta@example.test", "10.0.9.9"],
      unaffected: ["ana@example.test", "10.0.9.9"],
    },
    {
      name: "one address over many accounts, unknown ones included",
      failure: (i: number) => [i % 2 ? `nadie${i}@example.test` : "ana@example.test", "10.0.0.1"],
      blocked: ["marta@example.test", "10.0.0.1"],
      unaffected: ["marta@example.test", "10.0.0.2"],
    },
  ])("after the failures of $name, refuses even the right password until the window passes", async ({ failure, blocked, unaffected }) => {
    const { clock, login } = await limitedService();
    for (let i = 0; i < loginLimits.maxFailures; i += 1) {
      const [email, address] = failure(i);
      expect((await login(email!, "otra-clave", address!)).status).toBe(401);
    }
    const refused = await login(blocked[0]!, "clave-larga", blocked[1]!);
    expect(refused).toMatchObject({ status: 429, body: { error: tooMany(15) }, headers: { "retry-after": "900" } });
    expect(verifyPassword).toHaveBeenCalledTimes(loginLimits.maxFailures);
    clock.advance(windowMs - 60_001);
    expect((await login(blocked[0]!, "clave-larga", blocked[1]!)).body).toEqual({ error: tooMany(2) });
    clock.advance(60_000);
    expect(await login(blocked[0]!, "clave-larga", blocked[1]!)).toMatchObject({ status: 429, headers: { "retry-after": "1" } });
    expect((await login(unaffected[0]!, "clave-larga", unaffected[1]!)).status).toBe(200);
    clock.advance(1);
    expect((await login(blocked[0]!, "clave-larga", blocked[1]!)).status).toBe(200);
  });

  it("counts attempts still being checked, so parallel guesses get no more than the limit", async () => {
    const { login } = await limitedService();
    const answers = await Promise.all(Array.from({ length: 25 }, () => login("marta@example.test", "otra-clave", "10.0.0.1")));
    const statuses = answers.map((answer) => answer.status);
    expect([statuses.filter((status) => status === 401).length, statuses.filter((status) => status === 429).length]).toEqual([
      loginLimits.maxFailures,
      25 - loginLimits.maxFailures,
    ]);
  });

  it("checks exactly as many of 40 parallel wrong passwords for one account as the limit admits", async () => {
    const { login } = await limitedService();
    const answers = await Promise.all(Array.from({ length: 40 }, (_unused, i) => login("marta@example.test", "otra-clave", `10.0.1.${i}`)));
    const statuses = answers.map((answer) => answer.status).sort();
    expect(statuses).toEqual([...Array(loginLimits.maxFailures).fill(401), ...Array(40 - loginLimits.maxFailures).fill(429)]);
    expect(verifyPassword).toHaveBeenCalledTimes(loginLimits.maxFailures);
  });

  it.each([5, 11, 20, 40])("lets %i simultaneous right passwords from one address all in, never checking more at once than the bound", async (count) => {
    const { login } = await limitedService();
    const original = (await vi.importActual<typeof import("../../lib/secrets.js")>("../../lib/secrets.js")).verifyPassword;
    let running = 0;
    let most = 0;
    vi.mocked(verifyPassword).mockImplementation(async (password, stored) => {
      running += 1;
      most = Math.max(most, running);
      try {
        return await original(password, stored);
      } finally {
        running -= 1;
      }
    });
    const answers = await Promise.all(
      Array.from({ length: count }, (_unused, i) => login(i % 2 ? "marta@example.test" : "ana@example.test", "clave-larga", "10.0.0.1")),
    );
    expect(answers.map((answer) => answer.status)).toEqual(Array(count).fill(200));
    expect(most).toBeLessThanOrEqual(loginLimits.maxConcurrentChecks);
    // Nothing was counted against the address: as many failures as the limit are still checked.
    for (let i = 0; i < loginLimits.maxFailures; i += 1) expect((await login("nadie@example.test", "x", "10.0.0.1")).status).toBe(401);
    expect((await login("marta@example.test", "clave-larga", "10.0.0.1")).status).toBe(429);
  });

  it("forgets an account's failures once its password is given, and does not count successful logins", async () => {
    const { login } = await limitedService();
    for (let round = 0; round < 3; round += 1) {
      for (let i = 0; i < loginLimits.maxFailures - 1; i += 1) {
        expect((await login("marta@example.test", "otra-clave", `10.0.${round}.${i}`)).status).toBe(401);
      }
      expect((await login("marta@example.test", "clave-larga", "10.1.0.1")).status).toBe(200);
    }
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
    const superseded = await service.call("POST", "/auth/confirm", { body: { token: first } });
    expect(superseded).toMatchObject({ status: 400, body: { ok: false, reason: "token_invalid" } });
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
