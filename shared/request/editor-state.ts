import {
  defaultEditorSnapshot,
  emptySnapshotFormRow,
  emptySnapshotRow,
  type EditorSnapshot,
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

/**
 * One form-data line of the editor: `value` is the text of a "text" row; `fileBase64` a file
 * row's bytes in standard base64.
 */
export interface EditorFormRow extends SnapshotFormRow {
  id: string;
}

/**
 * Everything the request builder edits: the fields of `EditorSnapshot`, rows with ids, and
 * `titleText`, the editable name in the title field, which is never stored.
 */
export interface EditorState extends Omit<EditorSnapshot, "paramRows" | "headerRows" | "urlEncodedRows" | "formBodyRows"> {
  titleText: string;
  paramRows: EditorRow[];
  headerRows: EditorRow[];
  urlEncodedRows: EditorRow[];
  formBodyRows: EditorFormRow[];
}

function withRowId<Row extends SnapshotRow | SnapshotFormRow>(row: Row): Row & { id: string } {
  return { id: newRowId(), ...row };
}

export function newKeyValueRow(): EditorRow {
  return withRowId(emptySnapshotRow());
}

export function newFormDataRow(): EditorFormRow {
  return withRowId(emptySnapshotFormRow());
}

/** A new editor: the new-draft snapshot pointed at the echo service; rows get new ids on every call. */
export function freshEditorState(): EditorState {
  const snapshot = defaultEditorSnapshot();
  return {
    ...snapshot,
    url: defaultRequestUrl,
    titleText: "",
    paramRows: snapshot.paramRows.map(withRowId),
    headerRows: snapshot.headerRows.map(withRowId),
    urlEncodedRows: snapshot.urlEncodedRows.map(withRowId),
    formBodyRows: snapshot.formBodyRows.map(withRowId),
  };
}

const bodyFieldNames = [
  "urlEncodedRows",
  "formBodyRows",
  "body",
  "bodyMainMode",
  "rawSubtype",
  "graphQlQuery",
  "graphQlVars",
  "binaryLabel",
  "binaryBase64",
] as const satisfies readonly (keyof EditorState)[];

export type EditorBodyFields = Pick<EditorState, (typeof bodyFieldNames)[number]>;

/** The body fields as a new editor has them; the loads start every body from these. */
export function freshBodyFields(): EditorBodyFields {
  const fresh = freshEditorState();
  return Object.fromEntries(bodyFieldNames.map((name) => [name, fresh[name]])) as EditorBodyFields;
}
