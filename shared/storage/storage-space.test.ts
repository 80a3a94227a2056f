import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell } from "@/app/test/fake-shell";
import { followStorageSpace, STORAGE_SPACE_EVENT } from "./storage-space";

let shell: ReturnType<typeof installFakeShell> | null = null;
afterEach(() => {
  shell?.uninstall();
  shell = null;
  delete window.__QUARN_SHELL_STORAGE_SPACE__;
});

describe("followStorageSpace", () => {
  it("gives the figure the document started with at once, then each usable figure of the event", async () => {
    shell = installFakeShell();
    window.__QUARN_SHELL_STORAGE_SPACE__ = { freeBytes: 4096 };
    const figures: number[] = [];
    followStorageSpace((freeBytes) => figures.push(freeBytes));
    expect(figures).toEqual([4096]);

    await expect.poll(() => shell!.listenerCount(STORAGE_SPACE_EVENT)).toBe(1);
    for (const payload of [{ freeBytes: 0 }, { freeBytes: -1 }, { freeBytes: "8" }, null, { freeBytes: 9_000_000 }]) {
      shell.emit(STORAGE_SPACE_EVENT, payload);
    }
    expect(figures).toEqual([4096, 0, 9_000_000]);
  });

  it("gives nothing outside the desktop program", () => {
    window.__QUARN_SHELL_STORAGE_SPACE__ = { freeBytes: 0 };
    const figures: number[] = [];
    followStorageSpace((freeBytes) => figures.push(freeBytes));
    expect(figures).toEqual([]);
  });
});
