import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { openDatabase } from "./database.js";
import { migrations } from "./schema.js";

let folder = "";
afterEach(() => rmSync(folder, { recursive: true, force: true }));

describe("openDatabase", () => {
  it("creates the file and its folders, migrates once and keeps the data across reopening", () => {
    folder = mkdtempSync(join(tmpdir(), "quarn-db-test-"));
    const file = join(folder, "nested", "backend.sqlite");
    const first = openDatabase(file);
    expect(first.pragma("user_version", { simple: true })).toBe(migrations.length);
    first.prepare("INSERT INTO outbox (recipient, kind, link, created_at) VALUES ('a', 'invite', 'l', 't')").run();
    first.close();

    const again = openDatabase(file);
    expect(again.prepare("SELECT COUNT(*) AS n FROM outbox").get()).toEqual({ n: 1 });
    expect(again.pragma("foreign_keys", { simple: true })).toBe(1);
    again.close();
  });
});
