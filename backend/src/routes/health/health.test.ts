import { describe, expect, it } from "vitest";
import { TestService } from "../../testing/test-app.js";

describe("service checks and common answers", () => {
  it.each([
    ["/ping", 200, "OK"],
    ["/api/version", 200, { version: "1.2.0" }],
    ["/no/such/path", 404, { error: "Ruta no encontrada" }],
  ])("GET %s answers %i", async (path, status, body) => {
    const service = await TestService.start();
    const answer = await service.call("GET", path);
    expect(answer.status).toBe(status);
    expect(answer.body).toEqual(body);
  });

  it.each([
    ["app://localhost", true],
    ["http://127.0.0.1:5173", true],
    ["http://localhost:4173", true],
    ["http://localhost", true],
    ["https://evil.example", false],
    ["http://127.0.0.1.evil.example", false],
  ])("answers the preflight of %s: %s", async (origin, allowed) => {
    const service = await TestService.start();
    const answer = await service.call("OPTIONS", "/collections/abc", {
      headers: {
        origin,
        "access-control-request-method": "PATCH",
        "access-control-request-headers": "authorization,x-workspace-id,content-type",
      },
    });
    expect(answer.headers["access-control-allow-origin"]).toBe(allowed ? origin : undefined);
    if (allowed) {
      expect(answer.headers["access-control-max-age"]).toBe("600");
      expect(String(answer.headers["access-control-allow-methods"])).toMatch(/PATCH.*DELETE/);
      expect(String(answer.headers["access-control-allow-headers"])).toBe("Authorization, X-Workspace-Id, Content-Type");
    }
  });

  it.each([
    ["a body that is not JSON", "{nope", "El cuerpo de la petición no es JSON válido"],
    ["a body that sets __proto__", '{"email":"a","password":"b","__proto__":{"admin":true}}', "El cuerpo de la petición no es JSON válido"],
    ["a body that fails validation", JSON.stringify({ email: 3, password: "x" }), "Datos no válidos: el campo «email» tiene un tipo incorrecto"],
  ])("refuses %s with 400", async (_name, payload, error) => {
    const service = await TestService.start();
    const answer = await service.call("POST", "/auth/login", { body: payload, headers: { "content-type": "application/json" } });
    expect(answer).toMatchObject({ status: 400, body: { error } });
  });

  it("refuses a body over the size limit", async () => {
    const service = await TestService.start();
    const answer = await service.call("POST", "/auth/login", {
      body: JSON.stringify({ email: "a", password: "x".repeat(17 * 1024 * 1024) }),
      headers: { "content-type": "application/json" },
    });
    expect(answer).toMatchObject({ status: 413, body: { error: "El cuerpo de la petición es demasiado grande" } });
  });
});
