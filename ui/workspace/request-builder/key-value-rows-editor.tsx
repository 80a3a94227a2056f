import type { EditorRow } from "@/shared/request/editor-state";
import { Input } from "@/ui/input";
import type { RowListHandlers } from "./row-list-handlers";
import { ActiveCheckbox, AddRowButton, RemoveRowButton, RowHeader, RowList, rowGrid } from "./row-editor-parts";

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
    <RowList>
      <RowHeader className={columns} columns={["Activo", keyColumn, valueColumn, ""]} />
      {rows.map((row) => (
        <div key={row.id} className={`${rowGrid} ${columns}`}>
          <ActiveCheckbox checked={row.enabled} onChange={(enabled) => onChange(row.id, { enabled })} />
          <Input
            aria-label={keyColumn}
            className="font-mono text-xs"
            placeholder="clave"
            value={row.key}
            onChange={(event) => onChange(row.id, { key: event.target.value })}
          />
          <Input
            aria-label={valueColumn}
            className="font-mono text-xs"
            placeholder={valuePlaceholder ?? "valor"}
            value={row.value}
            onChange={(event) => onChange(row.id, { value: event.target.value })}
          />
          <RemoveRowButton onRemove={() => onRemove(row.id)} />
        </div>
      ))}
      <div>
        <AddRowButton onAdd={onAdd} />
      </div>
    </RowList>
  );
}
