import { describe, expect, it } from "vitest";
import { organizationFixture, type OrganizationFixture } from "../testing/organization-fixture.js";

const refused = (field: string) => ({
  status: 400,
  body: { error: `Datos no válidos: el campo «${field}» no puede estar en blanco ni contener caracteres de control` },
});

type Call = [string, "POST" | "PATCH", (f: OrganizationFixture, workspace: string) => string, string];

// Every name a person types, on each route that takes one.
const calls: Call[] = [
  ["a new organisation", "POST", () => "/organizations", "name"],
  ["an organisation's new name", "PATCH", (f) => `/organizations/${f.orgId}`, "name"],
  ["a new team", "POST", (f) => `/organizations/${f.orgId}/teams`, "name"],
  ["a new collection", "POST", () => "/collections", "name"],
];

const controlled = [
  ["a NUL", "Equipo\u0000oculto"],
  ["a line feed", "Equipo\nnuevo"],
  ["a C1 control", "Equipo\u0085"],
  ["half a surrogate pair", "Equipo\ud800"],
];

describe("names with control characters", () => {
  it("refuses user names that differ only after a NUL, in any case, and takes the same names without it", async () => {
    const { service } = await organizationFixture();
    const base = "n".repeat(20);
    for (const [index, tail] of ["\u0000aaa", "\u0000bbb", "\u0000zzz"].entries()) {
      const username = index === 2 ? `N${base.slice(1)}${tail}` : `${base}${tail}`;
      const answer = await service.call("POST", "/auth/register", {
        body: { username, email: `nul${index}@example.test`, firstName: "N", lastName: "U", birthDate: "1990-01-01", password: "clave-larga" },
      });
      expect([tail, answer.status, answer.body]).toEqual([tail, refused("username").status, refused("username").body]);
    }
    for (const username of [`${base}aaa`, `${base}bbb`]) await service.register({ username });
  });

  it.each(calls.flatMap(([what, method, path, field]) => controlled.map(([kind, name]) => [what, kind, method, path, field, name] as const)))(
    "refuses %s with %s in it",
    async (_what, _kind, method, path, field, name) => {
      const fixture = await organizationFixture();
      const workspace = await fixture.service.privateWorkspace(fixture.owner);
      const answer = await fixture.service.call(method, path(fixture, workspace), { token: fixture.owner.token, workspace, body: { [field]: name } });
      expect(answer).toMatchObject(refused(field));
    },
  );

  it("keeps stored names with control characters working", async () => {
    const { service, owner, orgId } = await organizationFixture();
    service.db.prepare("UPDATE users SET username = ? WHERE id = ?").run("olga\u0000antigua", owner.id);
    service.db.prepare("UPDATE organizations SET name = ? WHERE id = ?").run("Acme\u0001", orgId);
    const signedIn = await service.call("POST", "/auth/login", { body: { email: owner.email, password: "contraseña-segura" } });
    expect(signedIn).toMatchObject({ status: 200, body: { user: { username: "olga\u0000antigua" } } });
    const detail = await service.call("GET", `/organizations/${orgId}`, { token: signedIn.body.token });
    expect(detail).toMatchObject({ status: 200, body: { organization: { name: "Acme\u0001" } } });
    const renamed = await service.call("PATCH", `/organizations/${orgId}`, { token: owner.token, body: { name: "Acme" } });
    expect(renamed).toMatchObject({ status: 200, body: { organization: { name: "Acme" } } });
  });
});
