export interface SnapshotRow {
  key: string;
  value: string;
  enabled: boolean;
}

export interface SnapshotFormRow {
  key: string;
  enabled: boolean;
  valueType: "text" | "file";
  value: string;
  fileName: string;
  fileBase64: string;
}

export type BodyMainMode = "none" | "raw" | "form-data" | "urlencoded" | "graphql" | "binary";
export type RawSubtype = "json" | "text" | "html" | "xml";
export type SnapshotAuthType = "none" | "bearer" | "basic";

/** The request editor's whole state as kept locally for drafts and edit buffers. Rows carry no ids. */
export interface EditorSnapshot {
  /** One of the editor's HTTP methods in practice; a stored request may carry any text. */
  method: string;
  /** As typed: placeholders stay unresolved. */
  url: string;
  draftTitle: string;
  paramRows: SnapshotRow[];
  headerRows: SnapshotRow[];
  /** The raw body. */
  body: string;
  bodyMainMode: BodyMainMode;
  rawSubtype: RawSubtype;
  formBodyRows: SnapshotFormRow[];
  urlEncodedRows: SnapshotRow[];
  graphQlQuery: string;
  graphQlVars: string;
  binaryLabel: string;
  binaryBase64: string;
  authType: SnapshotAuthType;
  bearerToken: string;
  basicUsername: string;
  basicPassword: string;
}

/** A blank parameter, header or URL-encoded line. */
export const emptySnapshotRow = (): SnapshotRow => ({ key: "", value: "", enabled: true });

/** A blank form-data line: a text row. */
export const emptySnapshotFormRow = (): SnapshotFormRow => ({
  key: "",
  enabled: true,
  valueType: "text",
  value: "",
  fileName: "",
  fileBase64: "",
});

/** The state a new draft starts from; a fresh object on every call. */
export function defaultEditorSnapshot(): EditorSnapshot {
  return {
    method: "GET",
    url: "",
    draftTitle: "",
    paramRows: [emptySnapshotRow()],
    headerRows: [emptySnapshotRow()],
    body: "{\n  \n}\n",
    bodyMainMode: "none",
    rawSubtype: "json",
    formBodyRows: [emptySnapshotFormRow()],
    urlEncodedRows: [emptySnapshotRow()],
    graphQlQuery: "query {\n  __typename\n}",
    graphQlVars: "{\n}\n",
    binaryLabel: "",
    binaryBase64: "",
    authType: "none",
    bearerToken: "",
    basicUsername: "",
    basicPassword: "",
  };
}
