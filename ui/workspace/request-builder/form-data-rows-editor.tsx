import type { EditorFormRow } from "@/shared/request/editor-state";
import { Button } from "@/ui/button";
import { FieldSelect } from "./field-select";
import type { RowListHandlers } from "./row-list-handlers";
import { ActiveCheckbox, RemoveRowButton, RowList, RowTextField, rowGrid } from "./row-editor-parts";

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
    <RowList gridClassName={columns} columns={["Activo", "Clave", "Tipo", "Valor", ""]} onAdd={onAdd}>
      {rows.map((row) => (
        <div key={row.id} className={`${rowGrid} ${columns}`}>
          <ActiveCheckbox checked={row.enabled} onChange={(enabled) => onChange(row.id, { enabled })} />
          <RowTextField label="Clave" placeholder="clave" value={row.key} onValueChange={(key) => onChange(row.id, { key })} />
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
            <RowTextField label="Valor" placeholder="valor" value={row.value} onValueChange={(value) => onChange(row.id, { value })} />
          )}
          <RemoveRowButton onRemove={() => onRemove(row.id)} />
        </div>
      ))}
    </RowList>
  );
}
