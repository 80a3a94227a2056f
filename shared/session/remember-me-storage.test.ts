import { describe, expect, it } from "vitest";
import { localTextStorage, sessionTextStorage } from "@/shared/storage/text-storage";
import { createRememberMeStorage } from "./remember-me-storage";

const KEY = "quarnhub-auth";
const storage = createRememberMeStorage(KEY, localTextStorage, sessionTextStorage);

describe("the remember-me storage", () => {
  it.each([
    ["rememberMe false", '{"state":{"rememberMe":false},"version":0}', "session"],
    ["rememberMe true", '{"state":{"rememberMe":true},"version":0}', "local"],
    ["rememberMe missing", '{"state":{},"version":0}', "local"],
    ["rememberMe not a boolean", '{"state":{"rememberMe":"false"},"version":0}', "local"],
    ["text that does not parse", "{oops", "local"],
  ])("writes an envelope with %s to %s storage and removes the other copy", (_label, text, target) => {
    localStorage.setItem(KEY, "old");
    sessionStorage.setItem(KEY, "old");
    storage.setItem(KEY, text);
    const [kept, removed] = target === "local" ? [localStorage, sessionStorage] : [sessionStorage, localStorage];
    expect(kept.getItem(KEY)).toBe(text);
    expect(removed.getItem(KEY)).toBeNull();
  });

  it("reads the local copy first, then the session copy", () => {
    sessionStorage.setItem(KEY, "session");
    expect(storage.getItem(KEY)).toBe("session");
    localStorage.setItem(KEY, "local");
    expect(storage.getItem(KEY)).toBe("local");
  });

  it("removes the key from both storages", () => {
    localStorage.setItem(KEY, "a");
    sessionStorage.setItem(KEY, "b");
    storage.removeItem(KEY);
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(sessionStorage.getItem(KEY)).toBeNull();
  });

  it("serves no other key", () => {
    localStorage.setItem("other", "x");
    expect(storage.getItem("other")).toBeNull();
    storage.setItem("other", "y");
    storage.removeItem("other");
    expect(localStorage.getItem("other")).toBe("x");
  });
});
