import { beforeEach, describe, expect, it } from "vitest";
import { resetStores } from "@/shared/testing/reset-stores";
import { editorStatusKey, useEditorStatusStore, type EditorContext } from "./editor-status-store";

const status = () => useEditorStatusStore.getState();

describe("editorStatusKey", () => {
  it.each<[string, EditorContext, string | null]>([
    ["a stored request", { requestId: "r1", isDraft: false, draftSessionId: null }, "r1"],
    ["a request and a draft id", { requestId: "r1", isDraft: true, draftSessionId: "d1" }, "r1"],
    ["a draft", { requestId: null, isDraft: true, draftSessionId: "d1" }, "draft:d1"],
    ["a draft without an id", { requestId: null, isDraft: true, draftSessionId: null }, null],
    ["nothing open", { requestId: null, isDraft: false, draftSessionId: null }, null],
  ])("of %s", (_label, context, expected) => {
    expect(editorStatusKey(context)).toBe(expected);
  });
});

describe("EditorStatusStore", () => {
  beforeEach(resetStores);

  it("sets flags per key and ignores a missing key", () => {
    status().setDirtyForKey("r1", true);
    status().setMissingUrlForKey("draft:d1", true);
    status().setDirtyForKey(null, true);
    status().setMissingUrlForKey(undefined, true);
    expect(status().dirtyRequests).toEqual({ r1: true });
    expect(status().missingUrlByRequest).toEqual({ "draft:d1": true });
  });

  it("setEditorContext clears both flags of the shown request only", () => {
    status().setDirtyForKey("r1", true);
    status().setMissingUrlForKey("r1", true);
    status().setDirtyForKey("r2", true);
    status().setEditorContext({ requestId: "r1", isDraft: false, draftSessionId: null });
    status().setEditorContext({ requestId: null, isDraft: true, draftSessionId: null });
    expect(status().dirtyRequests).toEqual({ r1: false, r2: true });
    expect(status().missingUrlByRequest).toEqual({ r1: false });
  });

  it("reset empties both maps and the nonce, and nothing is stored", () => {
    status().bumpSidebarIndicatorNonce();
    status().setDirtyForKey("r1", true);
    status().reset();
    expect(status()).toMatchObject({ dirtyRequests: {}, missingUrlByRequest: {}, sidebarIndicatorNonce: 0 });
    expect(localStorage.length).toBe(0);
  });
});
