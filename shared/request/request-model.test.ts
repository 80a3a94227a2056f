import { defaultEditorSnapshot, type EditorSnapshot } from "@/shared/stores/editor-snapshot";
import { canonicalJson, sameCanonicalJson } from "./canonical-json";
import { bodyMetaForMode, normalizeStoredRequest } from "./change-compare";
import { freshEditorState, type EditorState } from "./editor-state";
import { buildComparableBody, buildResolvedBody } from "./request-body";
import { rowsFromStored, rowsToStored } from "./rows";
import { snapshotToPayload } from "./snapshot-payload";

const editor = (fields: Partial<EditorState>): EditorState => ({ ...freshEditorState(), ...fields });
const row = (key: string, value = "", enabled = true) => ({ id: `id-${key}`, key, value, enabled });
const upper = (text: string) => text.toUpperCase();

describe("rowsFromStored", () => {
  it.each([
    { rows: undefined, keys: [""] },
    { rows: [], keys: [""] },
    { rows: [{ key: "", value: "x" }], keys: [""] },
    { rows: [{ key: " ", value: "x" }], keys: [" "] },
    { rows: [{ key: "a" }, { key: "" }, { key: "b", active: false }], keys: ["a", "b"] },
  ])("keeps the rows with a non-empty key: $rows", ({ rows, keys }) => {
    expect(rowsFromStored(rows).map((entry) => entry.key)).toEqual(keys);
  });

  it("reads an absent active flag as switched on and gives each row its own id", () => {
    const rows = rowsFromStored([{ key: "a", value: "1" }, { key: "b", value: "2", active: false }]);
    expect(rows.map(({ enabled }) => enabled)).toEqual([true, false]);
    expect(new Set(rows.map(({ id }) => id)).size).toBe(2);
  });
});

describe("rowsToStored", () => {
  it("trims keys, drops blank ones and keeps switched-off rows", () => {
    expect(rowsToStored([row(" a ", " 1 "), row("  "), row("b", "2", false)])).toEqual([
      { key: "a", value: " 1 ", active: true },
      { key: "b", value: "2", active: false },
    ]);
  });
});

describe("canonicalJson", () => {
  it.each([
    { value: null, text: "null" },
    { value: "a\"b", text: '"a\\"b"' },
    { value: [1, { b: 2, a: [true] }], text: '[1,{"a":[true],"b":2}]' },
    { value: { b: 1, B: 2, a: { d: null, c: "x" } }, text: '{"B":2,"a":{"c":"x","d":null},"b":1}' },
  ])("$text", ({ value, text }) => {
    expect(canonicalJson(value)).toBe(text);
  });
});

describe("sameCanonicalJson", () => {
  it.each([
    { a: { b: 1, a: [true, "x"] }, b: { a: [true, "x"], b: 1 } },
    { a: { b: 1, a: [true, "x"] }, b: { a: [true, "y"], b: 1 } },
    { a: { a: 1 }, b: { a: 1, b: 2 } },
    { a: { a: 1, c: 2 }, b: { a: 1, b: 2 } },
    { a: [1, 2], b: { 0: 1, 1: 2 } },
    { a: [1, 2], b: [1, 2, 3] },
    { a: null, b: undefined },
    { a: { a: undefined }, b: { a: null } },
    { a: Number.NaN, b: null },
    { a: "1", b: 1 },
    { a: "null", b: null },
    { a: "abc".repeat(1000), b: "abc".repeat(1000) },
    { a: true, b: "true" },
  ])("agrees with comparing the texts: $a and $b", ({ a, b }) => {
    expect(sameCanonicalJson(a, b)).toBe(canonicalJson(a) === canonicalJson(b));
  });
});

describe("bodyMetaForMode", () => {
  it.each([
    { mode: "raw", meta: { rawSubtype: "xml", variables: "{}" }, expected: { rawSubtype: "xml" } },
    { mode: "raw", meta: { rawSubtype: "" }, expected: {} },
    { mode: "graphql", meta: { variables: "{}", fileName: "a" }, expected: { variables: "{}" } },
    { mode: "graphql", meta: { variables: {} }, expected: {} },
    { mode: "binary", meta: { fileName: "a.bin" }, expected: { fileName: "a.bin" } },
    { mode: "urlencoded", meta: { rawSubtype: "json" }, expected: {} },
  ])("$mode $meta", ({ mode, meta, expected }) => {
    expect(bodyMetaForMode(mode, meta)).toEqual(expected);
  });
});

describe("normalizeStoredRequest", () => {
  it.each([
    { auth: undefined, expected: { type: "none", config: {} } },
    { auth: { type: "bearer", config: { token: "  " } }, expected: { type: "none", config: {} } },
    { auth: { type: "bearer", config: { token: " t " } }, expected: { type: "bearer", config: { token: "t" } } },
    { auth: { type: "basic", config: { username: " ", password: "" } }, expected: { type: "none", config: {} } },
    { auth: { type: "basic", config: { password: " p" } }, expected: { type: "basic", config: { username: "", password: " p" } } },
    { auth: { type: "basic", config: [] }, expected: { type: "none", config: {} } },
    { auth: { type: "digest", config: { x: 1 } }, expected: { type: "digest", config: { x: 1 } } },
  ])("authorisation $auth", ({ auth, expected }) => {
    expect(normalizeStoredRequest({ auth }).auth).toEqual(expected);
  });

  it("fills absent fields and takes a non-object meta as empty", () => {
    expect(normalizeStoredRequest({ method: "post", body: { mode: "raw", meta: ["x"] } })).toEqual({
      name: "",
      method: "POST",
      url: "",
      headers: [],
      queryParams: [],
      body: { mode: "raw", content: "", meta: {} },
      auth: { type: "none", config: {} },
    });
  });
});

describe("building the body", () => {
  const formRow = { id: "f", key: "", enabled: false, valueType: "file" as const, value: "", fileName: "a", fileBase64: "QQ==" };

  it.each([
    { name: "HEAD gives the empty body whatever the mode", state: { method: "HEAD", bodyMainMode: "raw" as const }, expected: { mode: "none", content: "", meta: {} } },
    { name: "none", state: { bodyMainMode: "none" as const }, expected: { mode: "none", content: "", meta: {} } },
    {
      name: "urlencoded keeps values as typed and switched-off rows",
      state: { bodyMainMode: "urlencoded" as const, urlEncodedRows: [row(" a ", "{{v}}"), row(""), row("b", "2", false)] },
      expected: { mode: "urlencoded", content: '{"rows":[{"key":"a","value":"{{v}}","active":true},{"key":"b","value":"2","active":false}]}', meta: {} },
    },
    {
      name: "form-data keeps every row",
      state: { bodyMainMode: "form-data" as const, formBodyRows: [formRow] },
      expected: { mode: "form-data", content: '{"rows":[{"key":"","active":false,"type":"file","value":"","fileName":"a","fileBase64":"QQ=="}]}', meta: {} },
    },
    { name: "raw text", state: { bodyMainMode: "raw" as const, rawSubtype: "text" as const, body: "{{v}} not json" }, expected: { mode: "raw", content: "{{V}} NOT JSON", meta: { rawSubtype: "text" } } },
    { name: "empty raw JSON", state: { bodyMainMode: "raw" as const, body: "" }, expected: { mode: "raw", content: "", meta: { rawSubtype: "json" } } },
    { name: "invalid raw JSON", state: { bodyMainMode: "raw" as const, body: "{" }, expected: undefined },
    { name: "invalid GraphQL variables", state: { bodyMainMode: "graphql" as const, graphQlVars: "[" }, expected: undefined },
    { name: "GraphQL", state: { bodyMainMode: "graphql" as const, graphQlQuery: "q", graphQlVars: '{"a":"b"}' }, expected: { mode: "graphql", content: "Q", meta: { variables: '{"A":"B"}' } } },
    { name: "binary", state: { bodyMainMode: "binary" as const, binaryBase64: "AA==", binaryLabel: "x.bin" }, expected: { mode: "binary", content: "AA==", meta: { fileName: "x.bin" } } },
  ])("resolved: $name", ({ state, expected }) => {
    expect(buildResolvedBody(editor(state), upper)).toEqual(expected);
  });

  it("leaves the raw and GraphQL texts as typed when not resolving", () => {
    expect(buildComparableBody(editor({ bodyMainMode: "raw", rawSubtype: "text", body: "{{v}}" }))?.content).toBe("{{v}}");
  });
});

describe("snapshotToPayload", () => {
  const snapshot = (fields: Partial<EditorSnapshot>): EditorSnapshot => ({ ...defaultEditorSnapshot(), ...fields });

  it("keeps placeholders, the untrimmed URL and switched-off rows", () => {
    const payload = snapshotToPayload(
      snapshot({
        method: "HEAD",
        url: " {{base}}/x ",
        draftTitle: "  ",
        headerRows: [{ key: " A ", value: "{{h}}", enabled: true }, { key: "B", value: "2", enabled: false }, { key: " ", value: "", enabled: true }],
        paramRows: [{ key: "q", value: "1", enabled: false }],
        bodyMainMode: "raw",
        body: "{{raw}}",
        authType: "bearer",
        bearerToken: " {{tok}} ",
      }),
    );
    expect(payload).toEqual({
      name: "Sin título",
      method: "HEAD",
      url: " {{base}}/x ",
      headers: [{ key: "A", value: "{{h}}", active: true }, { key: "B", value: "2", active: false }],
      queryParams: [{ key: "q", value: "1", active: false }],
      body: { mode: "raw", content: "{{raw}}", meta: { rawSubtype: "json" } },
      auth: { type: "bearer", config: { token: "{{tok}}" } },
    });
    expect(payload).not.toHaveProperty("environmentId");
    expect(payload).not.toHaveProperty("tests");
  });

  it.each([
    { fields: { authType: "basic" as const, basicUsername: " u ", basicPassword: "" }, auth: { type: "basic", config: { username: "u", password: "" } } },
    { fields: { authType: "basic" as const, basicUsername: " ", basicPassword: "" }, auth: { type: "none", config: {} } },
    { fields: { authType: "bearer" as const, bearerToken: " " }, auth: { type: "none", config: {} } },
  ])("authorisation $fields", ({ fields, auth }) => {
    expect(snapshotToPayload(snapshot(fields)).auth).toEqual(auth);
  });

  it("stores the urlencoded rows with their switched-off ones", () => {
    const payload = snapshotToPayload(snapshot({ bodyMainMode: "urlencoded", urlEncodedRows: [{ key: "a", value: "1", enabled: false }] }));
    expect(payload.body.content).toBe('{"rows":[{"key":"a","value":"1","active":false}]}');
  });
});
