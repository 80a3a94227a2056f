import type { EditorFormRow } from "@/shared/request/editor-state";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { FieldSelect } from "./field-select";
import type { RowListHandlers } from "./row-list-handlers";
import { ActiveCheckbox, AddRowButton, RemoveRowButton, RowHeader, RowList, rowGrid } from "./row-editor-parts";

export interface FormDataRowsEditorProps extends RowListHandlers<EditorFormRow> {
  rows: readonly EditorFormRow[];
  onPickFile(rowId: string): void;
}

const columns = "grid-cols-[3.5rem_minmax(0,1fr)_6.5rem_minmax(0,1fr)_2rem]";

const valueTypes = [
  { value: "text", label: "Texto" },
  { value: "file", label: "Archivo" },
] as const;

/** Multipart lines: each one a text value or a file's bytes. */
export function FormDataRowsEditor({ rows, onChange, onAdd, onRemove, onPickFile }: FormDataRowsEditorProps) {
  return (
    <RowList>
      <RowHeader className={columns} columns={["Activo", "Clave", "Tipo", "Valor", ""]} />
      {rows.map((row) => (
        <div key={row.id} className={`${rowGrid} ${columns}`}>
          <ActiveCheckbox checked={row.enabled} onChange={(enabled) => onChange(row.id, { enabled })} />
          <Input
            aria-label="Clave"
            className="font-mono text-xs"
            placeholder="clave"
            value={row.key}
            onChange={(event) => onChange(row.id, { key: event.target.value })}
          />
          <FieldSelect
            aria-label="Tipo"
            value={row.valueType}
            options={valueTypes}
            // A row that changes kind keeps neither the old text nor the old file.
            onValueChange={(valueType) => onChange(row.id, { valueType, value: "", fileName: "", fileBase64: "" })}
          />
          {row.valueType === "file" ? (
            <Button type="button" variant="outline" size="sm" className="justify-start truncate" onClick={() => onPickFile(row.id)}>
              {row.fileName.trim() !== "" ? row.fileName : "Seleccionar archivo"}
            </Button>
          ) : (
            <Input
              aria-label="Valor"
              className="font-mono text-xs"
              placeholder="valor"
              value={row.value}
              onChange={(event) => onChange(row.id, { value: event.target.value })}
            />
          )}
          <RemoveRowButton onRemove={() => onRemove(row.id)} />
        </div>
      ))}
      <div>
        <AddRowButton onAdd={onAdd} />
      </div>
    </RowList>
  );
}
