import { render, screen } from "@testing-library/react";
import { Toaster } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { REQUEST_DRAFTS_INDEX_KEY, draftEntryKey } from "@/shared/stores/request-drafts-storage";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { resetStores } from "@/shared/testing/reset-stores";
import { STORAGE_WRITE_FAILED_MESSAGE, resetStorageWriteNoticeForTests } from "./storage-write-notice";
import { DISK_RESERVE_BYTES } from "./held-writes";
import { localHeldWrites, localTextStorage } from "./text-storage";

function quotaExceeded(): never {
  throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
}

describe("browser storage that refuses writes", () => {
  beforeEach(() => {
    resetStores();
    resetStorageWriteNoticeForTests();
    render(<Toaster />);
  });
  afterEach(() => vi.restoreAllMocks());

  it("keeps the stores working in memory and tells the user once", async () => {
    localStorage.setItem("quarnhub-request-drafts-v1", '{"state":{"drafts":[],"requestBuffers":[]},"version":0}');
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(quotaExceeded);

    const drafts = useRequestDraftsStore.getState();
    expect(() => drafts.createDraft("d1", "ws", "col")).not.toThrow();
    drafts.createDraft("d2", "ws", "col");
    useWorkspaceNavStore.getState().setPrivateSidebarExpanded(false);

    expect(useRequestDraftsStore.getState().drafts.map((draft) => draft.id)).toEqual(["d2", "d1"]);
    expect(useWorkspaceNavStore.getState().privateSidebarExpanded).toBe(false);
    expect(await screen.findAllByText(STORAGE_WRITE_FAILED_MESSAGE)).toHaveLength(1);
    // The stored text keeps its previous content.
    expect(localStorage.getItem("quarnhub-request-drafts-v1")).toBe(
      '{"state":{"drafts":[],"requestBuffers":[]},"version":0}',
    );
  });

  it("treats disabled storage as empty and unwritable without crashing", async () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("Access denied", "SecurityError");
    });

    expect(localTextStorage.getItem("quarnhub-auth")).toBeNull();
    expect(() => localTextStorage.setItem("quarnhub-auth", "{}")).not.toThrow();
    expect(() => localTextStorage.removeItem("quarnhub-auth")).not.toThrow();
    expect(await screen.findAllByText(STORAGE_WRITE_FAILED_MESSAGE)).toHaveLength(1);
  });
});

describe("local storage on a disk that fills up", () => {
  beforeEach(() => {
    resetStores();
    resetStorageWriteNoticeForTests();
  });
  afterEach(() => {
    localHeldWrites.setFreeBytes(Number.POSITIVE_INFINITY);
    vi.restoreAllMocks();
  });

  it("keeps the stores' writes in memory without touching the storage, and writes the newest once there is room", () => {
    localHeldWrites.setFreeBytes(100 * DISK_RESERVE_BYTES);
    const drafts = useRequestDraftsStore.getState();
    drafts.createDraft("before", "ws", "col");
    const indexBefore = localStorage.getItem(REQUEST_DRAFTS_INDEX_KEY);
    expect(indexBefore).toContain('"before"');
    expect(localStorage.getItem(draftEntryKey("before"))).not.toBeNull();

    localHeldWrites.setFreeBytes(DISK_RESERVE_BYTES - 1);
    const engineWrites = vi.spyOn(Storage.prototype, "setItem");
    drafts.createDraft("on-full-disk", "ws", "col");
    useWorkspaceNavStore.getState().setPrivateSidebarExpanded(false);
    expect(engineWrites).not.toHaveBeenCalled();
    expect(localStorage.getItem(REQUEST_DRAFTS_INDEX_KEY)).toBe(indexBefore);
    expect(localStorage.getItem(draftEntryKey("on-full-disk"))).toBeNull();
    // Reads give what the page holds, so nothing it reads back goes back in time.
    expect(localTextStorage.getItem(REQUEST_DRAFTS_INDEX_KEY)).toContain('"on-full-disk"');
    expect(localTextStorage.setItem("quarnhub-other", "{}")).toBe("held");

    localHeldWrites.setFreeBytes(100 * DISK_RESERVE_BYTES);
    expect(localStorage.getItem(REQUEST_DRAFTS_INDEX_KEY)).toContain('"on-full-disk"');
    expect(localStorage.getItem(draftEntryKey("on-full-disk"))).toContain('"on-full-disk"');
    expect(localStorage.getItem("quarnhub-workspace-nav-v2")).toContain('"privateSidebarExpanded":false');
    expect(localStorage.getItem("quarnhub-other")).toBe("{}");
  });
});
