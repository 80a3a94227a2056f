import { describe, expect, it } from "vitest";
import { normalizeUser } from "./normalize-user";

const base = {
  id: "65f0c0ffee0000000000aaaa",
  username: "ana",
  email: "ana@example.test",
  firstName: "Ana",
  lastName: "Ruiz",
  useType: "personal",
  role: "user",
};

describe("normalizeUser", () => {
  it("copies the text fields and keeps a company", () => {
    const user = normalizeUser({ ...base, birthDate: "1990-04-01", company: "Acme", emailVerifiedAt: null });
    expect(user).toEqual({ ...base, birthDate: "1990-04-01", company: "Acme", emailVerifiedAt: null });
  });

  it.each([
    ["a text", "Acme", "Acme"],
    ["null", null, null],
  ])("copies a company that is %s as it is", (_label, company, expected) => {
    const user = normalizeUser({ ...base, company });
    expect(user).toHaveProperty("company", expected);
  });

  it("leaves a missing company and a missing birth date missing", () => {
    const user = normalizeUser(base);
    expect(user).not.toHaveProperty("company");
    expect(user).not.toHaveProperty("birthDate");
  });

  it.each([
    ["missing", undefined, null],
    ["null", null, null],
    ["empty", "", null],
    ["text", "2024-01-02T03:04:05.000Z", "2024-01-02T03:04:05.000Z"],
    ["text that is no date", "soon", "soon"],
    ["a Date", new Date("2024-01-02T03:04:05Z"), "2024-01-02T03:04:05.000Z"],
    ["milliseconds", Date.UTC(2024, 0, 2), "2024-01-02T00:00:00.000Z"],
    ["an invalid Date", new Date("nope"), null],
    ["an object", { at: 1 }, null],
  ])("turns an emailVerifiedAt that is %s into the right value", (_label, emailVerifiedAt, expected) => {
    expect(normalizeUser({ ...base, emailVerifiedAt }).emailVerifiedAt).toBe(expected);
  });

  it.each([
    ["text", "1990-04-01", "1990-04-01"],
    ["a Date", new Date("1990-04-01T00:00:00Z"), "1990-04-01T00:00:00.000Z"],
    ["an invalid Date", new Date("nope"), null],
    ["a boolean", true, null],
    ["null", null, null],
  ])("turns a birthDate that is %s into the right value", (_label, birthDate, expected) => {
    expect(normalizeUser({ ...base, birthDate }).birthDate).toBe(expected);
  });

  it.each([null, "text", 42, []])("never throws, even for %s", (raw) => {
    expect(() => normalizeUser(raw)).not.toThrow();
    expect(normalizeUser(raw).emailVerifiedAt).toBeNull();
  });
});
