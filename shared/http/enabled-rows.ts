import type { EditorRow } from "@/shared/request/editor-state";

/** Enabled rows with a key, keys trimmed, values as typed; a later key replaces an earlier one. */
export function enabledRowsToObject(rows: readonly Pick<EditorRow, "key" | "value" | "enabled">[]): Record<string, string> {
  const result: Record<string, string> = {};
  for (const row of rows) {
    const key = row.key.trim();
    if (row.enabled && key !== "") result[key] = row.value;
  }
  return result;
}
