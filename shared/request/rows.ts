import { newKeyValueRow, type EditorRow } from "./editor-state";
import { isJsonObject, textOr } from "./json-values";
import type { KeyValueRow } from "./request-types";
import { newRowId } from "./row-id";

/** Editor rows from stored ones: rows with an empty key (untrimmed) are dropped; none left gives one new row. */
export function rowsFromStored(rows: unknown): EditorRow[] {
  const list = Array.isArray(rows) ? rows : [];
  const editorRows: EditorRow[] = [];
  for (const row of list) {
    if (!isJsonObject(row)) continue;
    const key = textOr(row.key, "");
    if (key === "") continue;
    editorRows.push({ id: newRowId(key), key, value: textOr(row.value, ""), enabled: row.active !== false });
  }
  return editorRows.length > 0 ? editorRows : [newKeyValueRow()];
}

/** Stored rows from editor ones: rows with a blank key are dropped, switched-off rows stay. */
export function rowsToStored(rows: readonly Pick<EditorRow, "key" | "value" | "enabled">[]): KeyValueRow[] {
  return rows
    .filter((row) => row.key.trim() !== "")
    .map((row) => ({ key: row.key.trim(), value: row.value, active: row.enabled }));
}
