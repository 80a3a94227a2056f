import { beforeEach, describe, expect, it } from "vitest";
import { checkEditorChanges } from "@/shared/request/change-check";
import { freshEditorState } from "@/shared/request/editor-state";
import { loadEditorState } from "@/shared/request/load-editor-state";
import { editorSnapshot } from "@/shared/request/to-snapshot";
import { resetStores } from "@/shared/testing/reset-stores";
import { defaultEditorSnapshot, emptySnapshotFormRow, emptySnapshotRow } from "./editor-snapshot";
import { reloadRequestDraftsFromStorage, useRequestDraftsStore } from "./request-drafts-store";
import { LEGACY_REQUEST_DRAFTS_KEY } from "./request-drafts-storage";

const REQUEST_ID = "aaaaaaaaaaaaaaaaaaaaaaaa";

/** Writes one draft and one pending edit buffer holding `snapshot`, then loads the store from storage. */
async function loadStored(snapshot: unknown) {
  const place = { workspaceId: "w", collectionId: "c", updatedAt: 1 };
  localStorage.setItem(
    LEGACY_REQUEST_DRAFTS_KEY,
    JSON.stringify({
      state: {
        drafts: [{ id: "d1", ...place, snapshot }],
        requestBuffers: [{ key: `req:${REQUEST_ID}`, requestId: REQUEST_ID, ...place, pendingEdits: true, snapshot }],
      },
      version: 0,
    }),
  );
  reloadRequestDraftsFromStorage();
  return useRequestDraftsStore.getState();
}

const defaults = defaultEditorSnapshot();
const textRow = (fields: object) => ({ ...emptySnapshotRow(), ...fields });

describe("a stored snapshot of the wrong shape", () => {
  beforeEach(() => resetStores());

  it.each([
    { name: "rows that are a text", stored: { paramRows: "x", headerRows: 3, urlEncodedRows: {} }, read: { paramRows: defaults.paramRows, headerRows: defaults.headerRows, urlEncodedRows: defaults.urlEncodedRows } },
    { name: "a numeric row key", stored: { paramRows: [{ key: 5, value: "v", enabled: true }] }, read: { paramRows: [textRow({ value: "v" })] } },
    { name: "rows that are not objects", stored: { headerRows: [null, "h", 7, [], { key: "k", value: "v", enabled: false }] }, read: { headerRows: [textRow({ key: "k", value: "v", enabled: false })] } },
    { name: "row fields of the wrong type", stored: { urlEncodedRows: [{ key: "k", value: { a: 1 }, enabled: "no" }] }, read: { urlEncodedRows: [textRow({ key: "k" })] } },
    { name: "a method of null", stored: { method: null }, read: { method: "GET" } },
    { name: "a numeric url", stored: { url: 42 }, read: { url: "" } },
    { name: "texts of the wrong type", stored: { draftTitle: [], body: 1, graphQlQuery: false, graphQlVars: {}, binaryLabel: 2, binaryBase64: null, bearerToken: 3, basicUsername: [], basicPassword: {} }, read: { draftTitle: "", body: defaults.body, graphQlQuery: defaults.graphQlQuery, graphQlVars: defaults.graphQlVars, binaryBase64: "", bearerToken: "" } },
    { name: "unknown modes", stored: { bodyMainMode: "yaml", rawSubtype: 1, authType: "digest" }, read: { bodyMainMode: "none", rawSubtype: "json", authType: "none" } },
    { name: "form rows of the wrong shape", stored: { bodyMainMode: "form-data", formBodyRows: ["x", { key: 1, valueType: "blob", fileName: 2, enabled: true }] }, read: { bodyMainMode: "form-data", formBodyRows: [emptySnapshotFormRow()] } },
    { name: "form rows that are an object", stored: { formBodyRows: { key: "k" } }, read: { formBodyRows: defaults.formBodyRows } },
  ])("$name: the fields take their defaults", async ({ stored, read }) => {
    const store = await loadStored({ ...defaults, ...stored });

    expect(store.getDraft("d1")?.snapshot).toEqual({ ...defaults, ...read });
    expect(store.getRequestBuffer(REQUEST_ID)?.snapshot).toEqual({ ...defaults, ...read });
  });

  it.each([
    ["a text", "snapshot"],
    ["a list", []],
    ["null", null],
  ])("a snapshot that is %s drops its entry", async (_label, snapshot) => {
    const store = await loadStored(snapshot);
    expect(store.drafts).toEqual([]);
    expect(store.requestBuffers).toEqual([]);
  });

  it("keeps only the fields of a snapshot", async () => {
    const store = await loadStored({ ...defaults, url: "https://x.test", extra: "dropped" });
    expect(store.getDraft("d1")?.snapshot).toEqual({ ...defaults, url: "https://x.test" });
  });

  it.each([
    { paramRows: "x" },
    { paramRows: [{ key: 5 }], headerRows: [{ key: "k", value: 1 }] },
    { method: null },
    { url: 42 },
    { method: 1, url: null, draftTitle: 2, bodyMainMode: "raw", rawSubtype: "json", body: 3, formBodyRows: [1], authType: "bearer", bearerToken: {} },
  ])("the editor loads and checks %j without throwing", async (stored) => {
    const store = await loadStored(stored);
    const sources = { getDraft: store.getDraft, getRequestBuffer: store.getRequestBuffer };
    const storedRequest = { id: REQUEST_ID, collectionId: "c", name: "R", method: "GET", url: "https://x.test", headers: [], queryParams: [] };

    for (const inputs of [
      { loadedRequest: null, emptyDraftInitial: true, draftSessionId: "d1" },
      { loadedRequest: storedRequest, emptyDraftInitial: false, draftSessionId: null },
    ]) {
      const state = loadEditorState(inputs, freshEditorState(), sources);
      const check = () =>
        checkEditorChanges({
          state,
          snapshot: editorSnapshot(state, inputs.loadedRequest !== null),
          storedRequest: inputs.loadedRequest,
          emptyDraftInitial: inputs.emptyDraftInitial,
          draftSessionId: inputs.draftSessionId,
          navSelectedCollectionId: "c",
          workspaceId: "w",
        });
      expect(check).not.toThrow();
    }
  });
});
