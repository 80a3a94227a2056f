import { act, render, screen } from "@testing-library/react";
import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { resetStores } from "@/shared/testing/reset-stores";
import { RequestStatusDots } from "./request-status-dots";

beforeEach(() => resetStores());
afterEach(() => vi.restoreAllMocks());

const buffer = (pendingEdits: boolean, url: string) =>
  useRequestDraftsStore.getState().upsertRequestBuffer({
    workspaceId: "ws",
    collectionId: "c1",
    requestId: "r1",
    snapshot: { ...defaultEditorSnapshot(), url },
    pendingEdits,
  });

const draft = (url: string, id = "d1") => {
  useRequestDraftsStore.getState().createDraft(id, "ws", "c1");
  useRequestDraftsStore.getState().updateDraftSnapshot(id, { ...defaultEditorSnapshot(), url });
};

const TOO_LARGE = "https://no-cabe.test";

/** From here on, storage refuses every text that holds the URL `TOO_LARGE`, as a full quota refuses a large body. */
function refuseTooLarge(): void {
  const setItem = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, text: string) {
    if (text.includes(TOO_LARGE)) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    setItem.call(this, key, text);
  });
}

const shownDots = () => screen.queryAllByRole("img").map((dot) => dot.getAttribute("title"));

describe("RequestStatusDots", () => {
  it.each([
    ["a stored request without local state", "r1", () => {}, []],
    ["a request the editor flags as dirty", "r1", () => useEditorStatusStore.getState().setDirtyForKey("r1", true), ["Cambios sin guardar"]],
    ["a request the editor flags without URL", "r1", () => useEditorStatusStore.getState().setMissingUrlForKey("r1", true), ["Falta URL"]],
    ["a request with a pending edit buffer", "r1", () => buffer(true, "https://x.test"), ["Cambios sin guardar"]],
    ["a request whose clean buffer has no URL", "r1", () => buffer(false, "  "), ["Falta URL"]],
    ["a request whose pending buffer has no URL", "r1", () => buffer(true, ""), ["Cambios sin guardar", "Falta URL"]],
    ["a draft without URL", "draft:d1", () => draft(""), ["Falta URL"]],
    ["a draft with a URL", "draft:d1", () => draft("https://x.test"), []],
    ["a dirty draft with a URL", "draft:d1", () => (draft("https://x.test"), useEditorStatusStore.getState().setDirtyForKey("draft:d1", true)), ["Cambios sin guardar"]],
    ["a draft id that a buffer does not answer for", "draft:r1", () => buffer(true, ""), []],
    ["a draft that storage did not keep", "draft:d1", () => (refuseTooLarge(), draft(TOO_LARGE)), ["No cabe en el almacenamiento local"]],
    ["a pending buffer that storage did not keep", "r1", () => (refuseTooLarge(), buffer(true, TOO_LARGE)), ["Cambios sin guardar", "No cabe en el almacenamiento local"]],
    ["a buffer without pending edits that storage did not keep", "r1", () => (refuseTooLarge(), buffer(false, TOO_LARGE)), []],
    ["a draft beside one that storage did not keep", "draft:d1", () => (refuseTooLarge(), draft(TOO_LARGE, "d2"), draft("https://x.test")), []],
  ])("%s", (_case, key, arrange, expected) => {
    arrange();
    render(<RequestStatusDots id="estado" dirtyKey={key} />);
    expect(shownDots()).toEqual(expected);
  });

  it("follows the stores as the editor changes them", () => {
    render(<RequestStatusDots id="estado" dirtyKey="r1" />);
    expect(shownDots()).toEqual([]);
    act(() => buffer(true, "https://x.test"));
    expect(shownDots()).toEqual(["Cambios sin guardar"]);
    act(() => useRequestDraftsStore.getState().removeRequestBuffer("r1"));
    expect(shownDots()).toEqual([]);
  });

  it("shows nothing without a key", () => {
    useEditorStatusStore.getState().setDirtyForKey("r1", true);
    render(<RequestStatusDots id="estado" dirtyKey={null} />);
    expect(shownDots()).toEqual([]);
  });
});
