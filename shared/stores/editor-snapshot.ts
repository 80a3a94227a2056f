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
  method: string;
  url: string;
  draftTitle: string;
  paramRows: SnapshotRow[];
  headerRows: SnapshotRow[];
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

const emptyRow = (): SnapshotRow => ({ key: "", value: "", enabled: true });

/** The state a new draft starts from; a fresh object on every call. */
export function defaultEditorSnapshot(): EditorSnapshot {
  return {
    method: "GET",
    url: "",
    draftTitle: "",
    paramRows: [emptyRow()],
    headerRows: [emptyRow()],
    body: "{\n  \n}\n",
    bodyMainMode: "none",
    rawSubtype: "json",
    formBodyRows: [{ key: "", enabled: true, valueType: "text", value: "", fileName: "", fileBase64: "" }],
    urlEncodedRows: [emptyRow()],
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
