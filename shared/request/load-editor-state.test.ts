import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import type { RequestBuffer, RequestDraft } from "@/shared/stores/request-drafts-store";
import { defaultRequestUrl, freshEditorState } from "./editor-state";
import { loadEditorState, stateFromStoredRequest, type EditorLoadSources } from "./load-editor-state";
import type { StoredRequest } from "./request-types";

const stored = (fields: Partial<StoredRequest> = {}): StoredRequest => ({
  id: "aaaaaaaaaaaaaaaaaaaaaaaa",
  collectionId: "cccccccccccccccccccccccc",
  name: " Stored ",
  method: "POST",
  url: " https://x.test ",
  headers: [],
  queryParams: [],
  ...fields,
});

const draft: RequestDraft = {
  id: "d1",
  workspaceId: "w",
  collectionId: "c",
  updatedAt: 0,
  snapshot: { ...defaultEditorSnapshot(), url: " from-draft ", draftTitle: "Draft" },
};

const buffer = (pendingEdits: boolean): RequestBuffer => ({
  key: "req:aaaaaaaaaaaaaaaaaaaaaaaa",
  workspaceId: "w",
  collectionId: "c",
  requestId: "aaaaaaaaaaaaaaaaaaaaaaaa",
  updatedAt: 0,
  pendingEdits,
  snapshot: { ...defaultEditorSnapshot(), url: "from-buffer", draftTitle: "Buffered" },
});

const sources = (found: { draft?: RequestDraft; buffer?: RequestBuffer }): EditorLoadSources => ({
  getDraft: () => found.draft,
  getRequestBuffer: () => found.buffer,
});

describe("loadEditorState's order", () => {
  const previous = { ...freshEditorState(), draftTitle: "kept", titleText: "kept too" };

  it.each([
    { name: "a draft wins", inputs: { loadedRequest: stored(), emptyDraftInitial: true, draftSessionId: "d1" }, found: { draft, buffer: buffer(true) }, url: "from-draft" },
    { name: "a buffer with pending edits wins over the stored copy", inputs: { loadedRequest: stored(), emptyDraftInitial: false, draftSessionId: null }, found: { buffer: buffer(true) }, url: "from-buffer" },
    { name: "a clean buffer gives way to the stored copy", inputs: { loadedRequest: stored(), emptyDraftInitial: false, draftSessionId: null }, found: { buffer: buffer(false) }, url: "https://x.test" },
    { name: "a missing draft gives an empty draft", inputs: { loadedRequest: null, emptyDraftInitial: true, draftSessionId: "gone" }, found: {}, url: "" },
    { name: "nothing open gives the default URL", inputs: { loadedRequest: null, emptyDraftInitial: false, draftSessionId: null }, found: {}, url: defaultRequestUrl },
  ])("$name", ({ inputs, found, url }) => {
    expect(loadEditorState(inputs, previous, sources(found)).url).toBe(url);
  });

  it("keeps the titles without a draft and empties them in an empty draft", () => {
    const none = { loadedRequest: null, draftSessionId: null };
    expect(loadEditorState({ ...none, emptyDraftInitial: false }, previous, sources({}))).toMatchObject({ draftTitle: "kept", titleText: "kept too" });
    expect(loadEditorState({ ...none, emptyDraftInitial: true }, previous, sources({}))).toMatchObject({ draftTitle: "", titleText: "" });
  });

  it("loads a snapshot's title into both titles and drops the fields of other auth types", () => {
    const snapshot = { ...defaultEditorSnapshot(), authType: "basic" as const, basicUsername: "u", bearerToken: "stale" };
    const state = loadEditorState({ loadedRequest: null, emptyDraftInitial: true, draftSessionId: "d1" }, previous, sources({ draft: { ...draft, snapshot: { ...snapshot, draftTitle: "T" } } }));
    expect(state).toMatchObject({ draftTitle: "T", titleText: "T", authType: "basic", basicUsername: "u", bearerToken: "" });
  });
});

describe("loading a stored request", () => {
  it.each([
    { body: { mode: "json", content: "{}", meta: {} }, expected: { bodyMainMode: "raw", rawSubtype: "json", body: "{}" } },
    { body: { mode: "raw", content: "<a/>", meta: { rawSubtype: "xml" } }, expected: { bodyMainMode: "raw", rawSubtype: "xml", body: "<a/>" } },
    { body: { mode: "raw", content: "x", meta: { rawSubtype: "yaml" } }, expected: { bodyMainMode: "raw", rawSubtype: "text" } },
    { body: { mode: "graphql", content: "q", meta: { variables: "{}" } }, expected: { bodyMainMode: "graphql", graphQlQuery: "q", graphQlVars: "{}" } },
    { body: { mode: "graphql", content: "q", meta: { variables: 3 } }, expected: { graphQlVars: "" } },
    { body: { mode: "binary", content: "AA==", meta: { fileName: "f" } }, expected: { bodyMainMode: "binary", binaryBase64: "AA==", binaryLabel: "f" } },
    { body: { mode: "weird", content: "x", meta: {} }, expected: { bodyMainMode: "none", body: "" } },
    { body: undefined, expected: { bodyMainMode: "none", body: "", graphQlQuery: "query {\n  __typename\n}" } },
  ])("body $body", ({ body, expected }) => {
    expect(stateFromStoredRequest(stored({ body }))).toMatchObject(expected);
  });

  it("reads form-data rows, keeping empty keys, and falls back to one new row on bad content", () => {
    const content = JSON.stringify({ rows: [{ key: "", active: false, type: "file", fileName: "a" }, { key: "k", type: "other", value: "v" }] });
    const rows = stateFromStoredRequest(stored({ body: { mode: "form-data", content, meta: {} } })).formBodyRows;
    expect(rows.map(({ key, enabled, valueType, value, fileName, fileBase64 }) => ({ key, enabled, valueType, value, fileName, fileBase64 }))).toEqual([
      { key: "", enabled: false, valueType: "file", value: "", fileName: "a", fileBase64: "" },
      { key: "k", enabled: true, valueType: "text", value: "v", fileName: "", fileBase64: "" },
    ]);
    const broken = stateFromStoredRequest(stored({ body: { mode: "form-data", content: "{", meta: {} } })).formBodyRows;
    expect(broken).toHaveLength(1);
    expect(broken[0]).toMatchObject({ key: "", valueType: "text" });
  });

  it("reads urlencoded rows, and one new row when there are none", () => {
    const content = JSON.stringify({ rows: [{ key: "a", value: "1", active: false }] });
    expect(stateFromStoredRequest(stored({ body: { mode: "urlencoded", content, meta: {} } })).urlEncodedRows).toMatchObject([{ key: "a", value: "1", enabled: false }]);
    expect(stateFromStoredRequest(stored({ body: { mode: "urlencoded", content: '{"rows":[]}', meta: {} } })).urlEncodedRows).toMatchObject([{ key: "" }]);
  });

  it.each([
    { auth: { type: "bearer", config: { token: "t" } }, expected: { authType: "bearer", bearerToken: "t", basicUsername: "" } },
    { auth: { type: "basic", config: { username: "u" } }, expected: { authType: "basic", basicUsername: "u", basicPassword: "" } },
    { auth: { type: "digest", config: { token: "t" } }, expected: { authType: "none", bearerToken: "" } },
  ])("authorisation $auth", ({ auth, expected }) => {
    expect(stateFromStoredRequest(stored({ auth }))).toMatchObject(expected);
  });

  it("trims the name and URL", () => {
    expect(stateFromStoredRequest(stored())).toMatchObject({ url: "https://x.test", draftTitle: "Stored", titleText: "Stored" });
  });
});
