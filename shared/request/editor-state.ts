import {
  defaultEditorSnapshot,
  type BodyMainMode,
  type RawSubtype,
  type SnapshotAuthType,
  type SnapshotFormRow,
  type SnapshotRow,
} from "@/shared/stores/editor-snapshot";
import { newRowId } from "./row-id";

export type { BodyMainMode, RawSubtype, SnapshotAuthType as EditorAuthType } from "@/shared/stores/editor-snapshot";

export const httpMethods = ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"] as const;

/** Where a fresh, non-draft editor points: a public HTTP echo service. */
export const defaultRequestUrl = "https://echo.quarnhub.app/get";

/** One parameter, header or URL-encoded line of the editor. */
export interface EditorRow extends SnapshotRow {
  /** Unique in its list. */
  id: string;
}

/** One form-data line of the editor. */
/** `value` is the text of a "text" row; `fileBase64` a file row's bytes in standard base64. */
export interface EditorFormRow extends SnapshotFormRow {
  id: string;
}

/**
 * Everything the request builder edits. The field names are those of `EditorSnapshot`;
 * `titleText` is the editable name in the title field and is never stored.
 */
export interface EditorState {
  /** One of `httpMethods` in practice; a stored request may carry any text. */
  method: string;
  /** As typed: placeholders stay unresolved. */
  url: string;
  draftTitle: string;
  titleText: string;
  paramRows: EditorRow[];
  headerRows: EditorRow[];
  urlEncodedRows: EditorRow[];
  formBodyRows: EditorFormRow[];
  /** The raw body. */
  body: string;
  bodyMainMode: BodyMainMode;
  rawSubtype: RawSubtype;
  graphQlQuery: string;
  graphQlVars: string;
  binaryLabel: string;
  binaryBase64: string;
  authType: SnapshotAuthType;
  bearerToken: string;
  basicUsername: string;
  basicPassword: string;
}

export function newKeyValueRow(): EditorRow {
  return { id: newRowId(), key: "", value: "", enabled: true };
}

export function newFormDataRow(): EditorFormRow {
  return { id: newRowId(), key: "", enabled: true, valueType: "text", value: "", fileName: "", fileBase64: "" };
}


/** The body fields as a new editor has them; the loads start every body from these. */
export function freshBodyFields(): Pick<
  EditorState,
  | "urlEncodedRows"
  | "formBodyRows"
  | "body"
  | "bodyMainMode"
  | "rawSubtype"
  | "graphQlQuery"
  | "graphQlVars"
  | "binaryLabel"
  | "binaryBase64"
> {
  const { body, bodyMainMode, rawSubtype, graphQlQuery, graphQlVars, binaryLabel, binaryBase64 } = defaultEditorSnapshot();
  return {
    urlEncodedRows: [newKeyValueRow()],
    formBodyRows: [newFormDataRow()],
    body,
    bodyMainMode,
    rawSubtype,
    graphQlQuery,
    graphQlVars,
    binaryLabel,
    binaryBase64,
  };
}

/** A new editor: every field at its fresh value; new rows get new ids on every call. */
export function freshEditorState(): EditorState {
  return {
    method: "GET",
    url: defaultRequestUrl,
    draftTitle: "",
    titleText: "",
    paramRows: [newKeyValueRow()],
    headerRows: [newKeyValueRow()],
    ...freshBodyFields(),
    authType: "none",
    bearerToken: "",
    basicUsername: "",
    basicPassword: "",
  };
}
