import { describe, expect, it } from "vitest";
import { TestService } from "../testing/test-app.js";

const registration = {
  username: "lucia",
  email: "lucia@example.test",
  firstName: "Lucía",
  lastName: "Gil",
  birthDate: "1990-01-02",
  password: "clave-larga",
};

type Call = Parameters<TestService["call"]>;

describe("protective headers", () => {
  it.each<[string, (token: string) => Call, number, string | undefined]>([
    ["registration", () => ["POST", "/auth/register", { body: { ...registration, username: "otra", email: "otra@example.test" } }], 201, "no-store"],
    ["a login", () => ["POST", "/auth/login", { body: { email: registration.email, password: registration.password } }], 200, "no-store"],
    ["a refused login", () => ["POST", "/auth/login", { body: { email: registration.email, password: "otra-clave" } }], 401, "no-store"],
    ["the outbox of confirmation links", () => ["GET", "/test/outbox"], 200, "no-store"],
    ["the workspace tree", (token) => ["GET", "/workspaces/tree", { token }], 200, undefined],
    ["the service check", () => ["GET", "/ping"], 200, undefined],
    ["an unknown route", () => ["GET", "/no-existe"], 404, undefined],
    ["a body that is not JSON", (token) => ["POST", "/organizations", { token, body: "{", headers: { "content-type": "application/json" } }], 400, undefined],
    [
      "a CORS preflight",
      () => ["OPTIONS", "/workspaces/tree", { headers: { origin: "app://localhost", "access-control-request-method": "GET" } }],
      204,
      undefined,
    ],
  ])("mark %s as not to be sniffed, and as not to be stored where the route hands out tokens or links", async (_name, request, status, cacheControl) => {
    const service = await TestService.start({ exposeOutbox: true });
    const { token } = (await service.call("POST", "/auth/register", { body: registration })).body;
    const answer = await service.call(...request(token));
    expect(answer.status).toBe(status);
    expect(answer.headers["x-content-type-options"]).toBe("nosniff");
    expect(answer.headers["cache-control"]).toBe(cacheControl);
  });
});
