import { afterEach, describe, expect, it, vi } from "vitest";
import { makeDraftId } from "./draft-id";

describe("makeDraftId", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("uses the web view's random UUIDs when it offers them", () => {
    vi.stubGlobal("crypto", { randomUUID: () => "0b7a4c3e-1111-4222-8333-444455556666" });
    expect(makeDraftId()).toBe("0b7a4c3e-1111-4222-8333-444455556666");
  });

  it.each([["no crypto service", undefined], ["no randomUUID", {}]])("falls back to time and random hex with %s", (_l, crypto) => {
    vi.stubGlobal("crypto", crypto);
    vi.spyOn(Date, "now").mockReturnValue(1_700_000_000_000);
    expect(makeDraftId()).toMatch(/^draft-1700000000000-[0-9a-f]+$/);
    vi.restoreAllMocks();
  });
});
