import { spawnSync } from "node:child_process";
import { expect, inject, test } from "vitest";

test('without a display the program ends with status 101 and the "error while running application" report', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const started = spawnSync(inject("desktopBinary"), [], { env, encoding: "utf8", timeout: 30_000 });
  expect(started.status).toBe(101);
  expect(started.stderr).toMatch(/^error while running application: cannot open display/m);
});
