import Database from "better-sqlite3";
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

  it.each([
    ["as the first schema left it", ""],
    ["with one of the new indexes made by hand", "CREATE INDEX teams_by_organization ON teams(org_id);"],
  ])("opens a file %s, keeps its rows and adds the indexes that the lists use", (_name, extraSql) => {
    folder = mkdtempSync(join(tmpdir(), "quarn-db-test-"));
    const file = join(folder, "backend.sqlite");
    const older = new Database(file);
    older.exec(migrations[0]! + extraSql);
    older.pragma("user_version = 1");
    older.prepare("INSERT INTO outbox (recipient, kind, link, created_at) VALUES ('a', 'invite', 'l', 't')").run();
    older.close();

    const db = openDatabase(file);
    expect(db.pragma("user_version", { simple: true })).toBe(migrations.length);
    expect(db.prepare("SELECT COUNT(*) AS n FROM outbox").get()).toEqual({ n: 1 });
    const indexes = db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name").pluck().all();
    expect(indexes).toEqual(expect.arrayContaining(["email_tokens_by_user", "org_members_by_user", "teams_by_organization"]));
    db.close();
  });
});
