import { homedir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { settingsFromEnvironment } from "./settings.js";

describe("settingsFromEnvironment", () => {
  it.each([
    [{}, { host: "127.0.0.1", port: 4000, databaseFile: join(homedir(), ".local/share/quarn-hub/backend.sqlite"), exposeOutbox: false }],
    [{ XDG_DATA_HOME: "/data" }, { databaseFile: "/data/quarn-hub/backend.sqlite" }],
    [
      { QUARN_BACKEND_HOST: "0.0.0.0", QUARN_BACKEND_PORT: "4100", QUARN_BACKEND_DB: "/tmp/x.sqlite", QUARN_BACKEND_EXPOSE_OUTBOX: "1" },
      { host: "0.0.0.0", port: 4100, databaseFile: "/tmp/x.sqlite", exposeOutbox: true },
    ],
    [{ QUARN_BACKEND_EXPOSE_OUTBOX: "true" }, { exposeOutbox: false }],
  ])("reads %j", (env, expected) => {
    expect(settingsFromEnvironment({ ...env, HOME: homedir() })).toMatchObject(expected);
  });

  it.each(["http", "-1", "70000", "4.5"])("refuses the port %s", (port) => {
    expect(() => settingsFromEnvironment({ QUARN_BACKEND_PORT: port })).toThrow(/QUARN_BACKEND_PORT/);
  });
});
