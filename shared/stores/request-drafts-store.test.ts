import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetStores } from "@/shared/testing/reset-stores";
import { defaultEditorSnapshot } from "./editor-snapshot";
import { reloadRequestDraftsFromStorage, useRequestDraftsStore } from "./request-drafts-store";
import { draftEntryKey, LEGACY_REQUEST_DRAFTS_KEY, REQUEST_DRAFTS_INDEX_KEY } from "./request-drafts-storage";

const drafts = () => useRequestDraftsStore.getState();
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? "null");
const storedIndex = () => stored(REQUEST_DRAFTS_INDEX_KEY);
const edited = { ...defaultEditorSnapshot(), url: "https://example.test/items", method: "POST" };

describe("RequestDraftsStore", () => {
  beforeEach(() => {
    resetStores();
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_000);
  });
  afterEach(() => vi.useRealTimers());

  it("createDraft puts a fresh default draft at the front, replacing one with the same id", () => {
    drafts().createDraft("d1", "ws1", "c1");
    drafts().updateDraftSnapshot("d1", edited);
    drafts().createDraft("d2", "ws1", "c1");
    vi.setSystemTime(2_000);
    drafts().createDraft("d1", "ws2", "c2");

    expect(drafts().drafts.map((draft) => draft.id)).toEqual(["d1", "d2"]);
    expect(drafts().getDraft("d1")).toEqual({
      id: "d1",
      workspaceId: "ws2",
      collectionId: "c2",
      updatedAt: 2_000,
      snapshot: defaultEditorSnapshot(),
    });
    expect(storedIndex().state.drafts).toEqual([{ id: "d1" }, { id: "d2" }]);
  });

  it("updateDraftSnapshot keeps the draft's place and ignores unknown ids", () => {
    drafts().createDraft("d1", "ws1", "c1");
    drafts().createDraft("d2", "ws1", "c1");
    vi.setSystemTime(5_000);
    drafts().updateDraftSnapshot("d1", edited);
    drafts().updateDraftSnapshot("gone", edited);

    expect(drafts().drafts.map((draft) => [draft.id, draft.updatedAt])).toEqual([["d2", 1_000], ["d1", 5_000]]);
    expect(drafts().getDraft("d1")?.snapshot).toEqual(edited);
    expect(stored(draftEntryKey("d1")).snapshot.url).toBe("https://example.test/items");
  });

  it("upsertRequestBuffer replaces the request's buffer and moves it to the front", () => {
    const buffer = (requestId: string, pendingEdits: boolean) => ({
      workspaceId: "ws1",
      collectionId: "c1",
      requestId,
      snapshot: edited,
      pendingEdits,
    });
    drafts().upsertRequestBuffer(buffer("r1", true));
    drafts().upsertRequestBuffer(buffer("r2", true));
    drafts().upsertRequestBuffer(buffer("r1", false));

    expect(drafts().requestBuffers.map((entry) => [entry.key, entry.pendingEdits])).toEqual([
      ["req:r1", false],
      ["req:r2", true],
    ]);
    expect(drafts().getRequestBuffer("r2")?.key).toBe("req:r2");

    drafts().removeRequestBuffer("r1");
    expect(drafts().getRequestBuffer("r1")).toBeUndefined();
  });

  it.each([["getDraft"], ["getRequestBuffer"]] as const)("%s gives none for an empty or unknown id", (lookup) => {
    drafts().createDraft("", "ws1", "c1");
    expect(drafts()[lookup]("")).toBeUndefined();
    expect(drafts()[lookup]("nope")).toBeUndefined();
  });

  it("loads the drafts an earlier release stored in one text, drops entries that are not drafts, and moves them apart", () => {
    const withoutSnapshot = { id: "bad", workspaceId: "w", collectionId: "c" };
    localStorage.setItem(
      LEGACY_REQUEST_DRAFTS_KEY,
      JSON.stringify({
        state: {
          drafts: [{ id: "d1", workspaceId: "w", collectionId: "c", updatedAt: 9, snapshot: { url: "x" } }, withoutSnapshot, 7],
          requestBuffers: "not a list",
        },
        version: 0,
      }),
    );
    reloadRequestDraftsFromStorage();

    const loaded = { id: "d1", workspaceId: "w", collectionId: "c", updatedAt: 9, snapshot: { ...defaultEditorSnapshot(), url: "x" } };
    expect(drafts().drafts).toEqual([loaded]);
    expect(drafts().requestBuffers).toEqual([]);
    expect(localStorage.getItem(LEGACY_REQUEST_DRAFTS_KEY)).toBeNull();
    expect(stored(draftEntryKey("d1"))).toEqual(loaded);
    reloadRequestDraftsFromStorage();
    expect(drafts().drafts).toEqual([loaded]);
  });

  it("clearAll stores two empty lists", () => {
    drafts().createDraft("d1", "ws1", "c1");
    drafts().clearAll();
    expect(storedIndex()).toEqual({ state: { drafts: [], requestBuffers: [] }, version: 0 });
    expect(localStorage.getItem(draftEntryKey("d1"))).toBeNull();
  });
});
