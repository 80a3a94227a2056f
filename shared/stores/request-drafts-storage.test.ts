import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetStores } from "@/shared/testing/reset-stores";
import { defaultEditorSnapshot } from "./editor-snapshot";
import { reloadRequestDraftsFromStorage, useRequestDraftsStore } from "./request-drafts-store";
import { bufferEntryKey, draftEntryKey, LEGACY_REQUEST_DRAFTS_KEY, REQUEST_DRAFTS_INDEX_KEY } from "./request-drafts-storage";

/** Characters of keys and texts that the storage below holds at most, as a browser's quota counts them. */
const QUOTA = 20_000;

const usedBesides = (key: string) => {
  let used = 0;
  for (let index = 0; index < localStorage.length; index += 1) {
    const name = localStorage.key(index) ?? "";
    if (name !== key) used += name.length + (localStorage.getItem(name) ?? "").length;
  }
  return used;
};

/** Local storage that refuses a write that would take it over `QUOTA`; gives the keys written, in order. */
function storageWithQuota(): string[] {
  const written: string[] = [];
  const setItem = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, text: string) {
    if (usedBesides(key) + key.length + text.length > QUOTA) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    written.push(key);
    setItem.call(this, key, text);
  });
  return written;
}

const drafts = () => useRequestDraftsStore.getState();
const withBody = (url: string, size: number) => ({ ...defaultEditorSnapshot(), url, bodyMainMode: "raw" as const, body: "x".repeat(size) });
const urls = () => drafts().drafts.map((draft) => [draft.id, draft.snapshot.url]);
const marked = () => Object.keys(drafts().notKept).sort();

function draftWith(id: string, url: string, size = 10): void {
  drafts().createDraft(id, "ws", "c1");
  drafts().updateDraftSnapshot(id, withBody(url, size));
}

function bufferWith(requestId: string, size: number, pendingEdits = true): void {
  drafts().upsertRequestBuffer({ workspaceId: "ws", collectionId: "c1", requestId, snapshot: withBody(`https://${requestId}.test`, size), pendingEdits });
}

describe("drafts in a storage that refuses by size", () => {
  beforeEach(() => resetStores());
  afterEach(() => vi.restoreAllMocks());

  it("refuses only the draft that does not fit, marks it until it fits, and keeps those made before and after it", () => {
    storageWithQuota();
    draftWith("antes", "https://antes.test");
    draftWith("grande", "https://grande.test");
    drafts().updateDraftSnapshot("grande", withBody("https://grande.test", QUOTA));
    draftWith("despues", "https://despues.test");
    drafts().updateDraftSnapshot("antes", withBody("https://antes.test/2", 10));
    expect(marked()).toEqual(["draft:grande"]);

    reloadRequestDraftsFromStorage();
    // The large draft comes back as it was last kept, still marked: its latest state was lost.
    expect(urls()).toEqual([
      ["despues", "https://despues.test"],
      ["grande", "https://grande.test"],
      ["antes", "https://antes.test/2"],
    ]);
    expect(drafts().getDraft("grande")?.snapshot.body).toBe("x".repeat(10));
    expect(marked()).toEqual(["draft:grande"]);

    drafts().updateDraftSnapshot("grande", withBody("https://grande.test", 100));
    expect(marked()).toEqual([]);
    reloadRequestDraftsFromStorage();
    expect(marked()).toEqual([]);
    expect(drafts().getDraft("grande")?.snapshot.body).toHaveLength(100);
  });

  it("keeps as many drafts as fit, each on its own, and marks the ones after", () => {
    storageWithQuota();
    for (let number = 1; number <= 10; number += 1) draftWith(`d${number}`, `https://d${number}.test`, 3_000);
    expect(marked()).toEqual(["draft:d10", "draft:d6", "draft:d7", "draft:d8", "draft:d9"]);
    // A draft saved or closed makes room: the refused ones are tried again, newest first.
    drafts().removeDraft("d1");
    expect(marked()).toEqual(["draft:d6", "draft:d7", "draft:d8", "draft:d9"]);
    drafts().updateDraftSnapshot("d7", withBody("https://d7.test", 3_000));
    expect(marked()).toEqual(["draft:d6", "draft:d7", "draft:d8", "draft:d9"]);

    reloadRequestDraftsFromStorage();
    const whole = drafts().drafts.filter((draft) => draft.snapshot.body.length === 3_000);
    expect(whole.map((draft) => draft.id).sort()).toEqual(["d10", "d2", "d3", "d4", "d5"]);
  });

  it("writes only the entry of the draft that changed", () => {
    draftWith("d1", "https://uno.test");
    draftWith("d2", "https://dos.test");
    const written = storageWithQuota();
    drafts().updateDraftSnapshot("d1", withBody("https://uno.test/2", 10));
    drafts().updateDraftSnapshot("d1", withBody("https://uno.test/3", 10));
    bufferWith("r1", 10);
    bufferWith("r1", 20);
    expect(written).toEqual([draftEntryKey("d1"), draftEntryKey("d1"), REQUEST_DRAFTS_INDEX_KEY, bufferEntryKey("r1"), bufferEntryKey("r1")]);
  });

  it.each([
    { name: "pending edits are marked and their older state stays", pendingEdits: true, marks: ["r1"], reloaded: 10 },
    { name: "a buffer without pending edits goes, so the stored request opens", pendingEdits: false, marks: [], reloaded: undefined },
  ])("an edit buffer that does not fit: $name", ({ pendingEdits, marks, reloaded }) => {
    storageWithQuota();
    bufferWith("r1", 10);
    bufferWith("r1", QUOTA, pendingEdits);
    expect(marked()).toEqual(marks);
    reloadRequestDraftsFromStorage();
    expect(marked()).toEqual(marks);
    expect(drafts().getRequestBuffer("r1")?.snapshot.body.length).toBe(reloaded);
  });

  it.each([
    { name: "a draft", keep: (size: number) => drafts().updateDraftSnapshot("d1", withBody("https://d1.test", size)), key: draftEntryKey("d1"), mark: "draft:d1" },
    { name: "an edit buffer", keep: (size: number) => bufferWith("r1", size), key: bufferEntryKey("r1"), mark: "r1" },
  ])("$name larger than any origin's storage is tried once, not written out again at each key, and kept once it fits", ({ keep, key, mark }) => {
    draftWith("d1", "https://d1.test");
    storageWithQuota();
    const attempts = () => vi.mocked(Storage.prototype.setItem).mock.calls.filter(([written]) => written === key).length;
    const largerThanAnyQuota = 5 * 1024 * 1024 + 1;
    keep(largerThanAnyQuota);
    const afterFirst = attempts();
    expect(afterFirst).toBe(1);
    for (let typed = 1; typed <= 3; typed += 1) keep(largerThanAnyQuota + typed);
    expect(attempts()).toBe(afterFirst);
    expect(marked()).toContain(mark);
    // Below what any origin holds it is tried again at once, whether or not this quota takes it.
    keep(QUOTA + 1);
    expect(attempts()).toBe(afterFirst + 1);
    expect(marked()).toContain(mark);
    keep(10);
    expect(marked()).not.toContain(mark);
    reloadRequestDraftsFromStorage();
    expect(JSON.parse(localStorage.getItem(key) ?? "{}").snapshot.body).toBe("x".repeat(10));
  });

  it("moves drafts of the earlier single text apart, also when the text took the room that they need", () => {
    const draft = (id: string) => ({ id, workspaceId: "ws", collectionId: "c1", updatedAt: 1, snapshot: withBody(`https://${id}.test`, 4_000) });
    const buffer = { key: "req:r1", workspaceId: "ws", collectionId: "c1", requestId: "r1", updatedAt: 2, pendingEdits: true, snapshot: withBody("https://r1.test", 10) };
    localStorage.setItem(LEGACY_REQUEST_DRAFTS_KEY, JSON.stringify({ state: { drafts: [draft("d1"), draft("d2"), draft("d3")], requestBuffers: [buffer] }, version: 0 }));
    storageWithQuota();

    reloadRequestDraftsFromStorage();
    expect(marked()).toEqual([]);
    expect(localStorage.getItem(LEGACY_REQUEST_DRAFTS_KEY)).toBeNull();
    reloadRequestDraftsFromStorage();
    expect(urls()).toEqual([
      ["d1", "https://d1.test"],
      ["d2", "https://d2.test"],
      ["d3", "https://d3.test"],
    ]);
    expect(drafts().getRequestBuffer("r1")?.snapshot.url).toBe("https://r1.test");
  });

  it("writes no draft that the index cannot name, and keeps the earlier text for the next start", () => {
    const legacy = JSON.stringify({ state: { drafts: [], requestBuffers: [] }, version: 0 });
    localStorage.setItem(LEGACY_REQUEST_DRAFTS_KEY, legacy);
    localStorage.setItem("relleno", "x".repeat(QUOTA - 120));
    storageWithQuota();
    reloadRequestDraftsFromStorage();
    draftWith("d1", "https://uno.test");

    expect(marked()).toEqual(["draft:d1"]);
    expect(localStorage.getItem(draftEntryKey("d1"))).toBeNull();
    expect(localStorage.getItem(LEGACY_REQUEST_DRAFTS_KEY)).toBe(legacy);
  });
});
