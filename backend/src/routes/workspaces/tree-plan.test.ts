import { describe, expect, it, vi } from "vitest";
import { organizationFixture } from "../../testing/organization-fixture.js";

/** Every statement a call prepares, with SQLite's plan for it. */
async function plansOf(fixture: Awaited<ReturnType<typeof organizationFixture>>, path: string) {
  const { service, member } = fixture;
  const prepare = vi.spyOn(service.db, "prepare");
  const answer = await service.call("GET", path, { token: member.token });
  const statements = prepare.mock.calls.map(([sql]) => sql);
  prepare.mockRestore();
  expect(answer.status).toBe(200);
  return statements.map((sql) => {
    const parameters = Array.from({ length: sql.split("?").length - 1 }, () => "x");
    const plan = service.db.prepare(`EXPLAIN QUERY PLAN ${sql}`).all(...parameters) as { detail: string }[];
    return { sql, steps: plan.map((step) => step.detail) };
  });
}

describe("the organisation counts", () => {
  it.each(["/workspaces/tree", "/organizations"])("of GET %s search by index and scan no table", async (path) => {
    const fixture = await organizationFixture();
    const plans = await plansOf(fixture, path);
    expect(plans.some(({ sql }) => sql.includes("requests_count"))).toBe(true);
    for (const { sql, steps } of plans) {
      expect({ sql, scans: steps.filter((step) => /^SCAN\b/.test(step)) }).toEqual({ sql, scans: [] });
    }
  });
});
