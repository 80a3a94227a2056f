import { addRow, changeRow, removeRow } from "@/shared/request/editor-rows";
import {
  newFormDataRow,
  newKeyValueRow,
  type EditorFormRow,
  type EditorRow,
  type EditorState,
} from "@/shared/request/editor-state";
import type { EditorStateUpdate } from "@/shared/request/use-request-editor";

export interface RowListHandlers<Row extends { id: string }> {
  onChange(rowId: string, fields: Partial<Omit<Row, "id">>): void;
  onAdd(): void;
  onRemove(rowId: string): void;
}

type SetEditorState = (update: EditorStateUpdate) => void;
type EditRows<Row> = (next: (rows: Row[]) => Row[]) => void;

function rowHandlers<Row extends { id: string }>(edit: EditRows<Row>, newRow: () => Row): RowListHandlers<Row> {
  return {
    onChange: (rowId, fields) => edit((rows) => changeRow(rows, rowId, fields)),
    onAdd: () => edit((rows) => addRow(rows, newRow)),
    onRemove: (rowId) => edit((rows) => removeRow(rows, rowId)),
  };
}

/** Change, add and remove for one of the editor's name and value lists. */
export function keyValueListHandlers(
  setState: SetEditorState,
  list: "paramRows" | "headerRows" | "urlEncodedRows",
): RowListHandlers<EditorRow> {
  const edit: EditRows<EditorRow> = (next) => setState((state: EditorState) => ({ ...state, [list]: next(state[list]) }));
  return rowHandlers(edit, newKeyValueRow);
}

/** Change, add and remove for the form-data list. */
export function formListHandlers(setState: SetEditorState): RowListHandlers<EditorFormRow> {
  const edit: EditRows<EditorFormRow> = (next) =>
    setState((state: EditorState) => ({ ...state, formBodyRows: next(state.formBodyRows) }));
  return rowHandlers(edit, newFormDataRow);
}
