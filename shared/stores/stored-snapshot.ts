import { readBoolean, readListOf, readObject, readOneOf, readText } from "@/shared/storage/field-readers";
import type { FieldReader } from "@/shared/storage/persisted-store";
import {
  defaultEditorSnapshot,
  emptySnapshotFormRow,
  emptySnapshotRow,
  type BodyMainMode,
  type EditorSnapshot,
  type RawSubtype,
  type SnapshotAuthType,
  type SnapshotFormRow,
  type SnapshotRow,
} from "./editor-snapshot";

const textFields = [
  "method",
  "url",
  "draftTitle",
  "body",
  "graphQlQuery",
  "graphQlVars",
  "binaryLabel",
  "binaryBase64",
  "bearerToken",
  "basicUsername",
  "basicPassword",
] as const satisfies readonly (keyof EditorSnapshot)[];

const readBodyMainMode = readOneOf<BodyMainMode>(["none", "raw", "form-data", "urlencoded", "graphql", "binary"]);
const readRawSubtype = readOneOf<RawSubtype>(["json", "text", "html", "xml"]);
const readAuthType = readOneOf<SnapshotAuthType>(["none", "bearer", "basic"]);
const readValueType = readOneOf<SnapshotFormRow["valueType"]>(["text", "file"]);

const readRow: FieldReader<SnapshotRow> = (value) => {
  const row = readObject(value);
  if (!row) return undefined;
  const blank = emptySnapshotRow();
  return {
    key: readText(row.key) ?? blank.key,
    value: readText(row.value) ?? blank.value,
    enabled: readBoolean(row.enabled) ?? blank.enabled,
  };
};

const readFormRow: FieldReader<SnapshotFormRow> = (value) => {
  const row = readObject(value);
  if (!row) return undefined;
  const blank = emptySnapshotFormRow();
  return {
    key: readText(row.key) ?? blank.key,
    enabled: readBoolean(row.enabled) ?? blank.enabled,
    valueType: readValueType(row.valueType) ?? blank.valueType,
    value: readText(row.value) ?? blank.value,
    fileName: readText(row.fileName) ?? blank.fileName,
    fileBase64: readText(row.fileBase64) ?? blank.fileBase64,
  };
};

const readRows = readListOf(readRow);
const readFormRows = readListOf(readFormRow);

/**
 * A snapshot read back from storage, every field checked: a field of the wrong type takes the
 * new-draft default and a row that is not an object is dropped, so the editor only ever meets
 * the types it was written with.
 */
export const readEditorSnapshot: FieldReader<EditorSnapshot> = (value) => {
  const stored = readObject(value);
  if (!stored) return undefined;
  const snapshot = defaultEditorSnapshot();
  for (const field of textFields) snapshot[field] = readText(stored[field]) ?? snapshot[field];
  return {
    ...snapshot,
    paramRows: readRows(stored.paramRows) ?? snapshot.paramRows,
    headerRows: readRows(stored.headerRows) ?? snapshot.headerRows,
    urlEncodedRows: readRows(stored.urlEncodedRows) ?? snapshot.urlEncodedRows,
    formBodyRows: readFormRows(stored.formBodyRows) ?? snapshot.formBodyRows,
    bodyMainMode: readBodyMainMode(stored.bodyMainMode) ?? snapshot.bodyMainMode,
    rawSubtype: readRawSubtype(stored.rawSubtype) ?? snapshot.rawSubtype,
    authType: readAuthType(stored.authType) ?? snapshot.authType,
  };
};
