import type { EditorRow } from "@/shared/request/editor-state";
import type { RowListHandlers } from "./row-list-handlers";
import { ActiveCheckbox, RemoveRowButton, RowList, RowTextField, rowGrid } from "./row-editor-parts";

export interface KeyValueRowsEditorProps extends RowListHandlers<EditorRow> {
  rows: readonly EditorRow[];
  keyPlaceholder?: string;
  valuePlaceholder?: string;
}

const columns = "grid-cols-[3.5rem_minmax(0,1fr)_minmax(0,1fr)_2rem]";

/** Name and value lines (parameters, headers, URL-encoded fields), each one switchable off. */
export function KeyValueRowsEditor({ rows, onChange, onAdd, onRemove, keyPlaceholder, valuePlaceholder }: KeyValueRowsEditorProps) {
  const keyColumn = keyPlaceholder ?? "Clave";
  const valueColumn = valuePlaceholder ?? "Valor";
  return (
    <RowList gridClassName={columns} columns={["Activo", keyColumn, valueColumn, ""]} onAdd={onAdd}>
      {rows.map((row) => (
        <div key={row.id} className={`${rowGrid} ${columns}`}>
          <ActiveCheckbox checked={row.enabled} onChange={(enabled) => onChange(row.id, { enabled })} />
          <RowTextField label={keyColumn} placeholder="clave" value={row.key} onValueChange={(key) => onChange(row.id, { key })} />
          <RowTextField
            label={valueColumn}
            placeholder={valuePlaceholder ?? "valor"}
            value={row.value}
            onValueChange={(value) => onChange(row.id, { value })}
          />
          <RemoveRowButton onRemove={() => onRemove(row.id)} />
        </div>
      ))}
    </RowList>
  );
}
