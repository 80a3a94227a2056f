import { Plus } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";

/** The column layout shared by the header line and every row of a row editor. */
export const rowGrid = "grid items-center gap-2";

function RowHeader({ columns, className }: { columns: readonly string[]; className: string }) {
  return (
    <div className={cn(rowGrid, className, "font-mono text-[10px] tracking-wider text-muted-foreground uppercase")} aria-hidden>
      {columns.map((column, index) => (
        <span key={index}>{column}</span>
      ))}
    </div>
  );
}

export function ActiveCheckbox({ checked, onChange }: { checked: boolean; onChange(checked: boolean): void }) {
  return (
    <input
      type="checkbox"
      aria-label="Activo"
      checked={checked}
      onChange={(event) => onChange(event.target.checked)}
      className={cn("size-4 justify-self-center accent-[var(--primary)]", focusRing)}
    />
  );
}

export function RemoveRowButton({ onRemove }: { onRemove(): void }) {
  return (
    <Button type="button" variant="ghost" size="sm" aria-label="Eliminar fila" className="h-8 w-8 px-0 text-base text-muted-foreground" onClick={onRemove}>
      ×
    </Button>
  );
}

function AddRowButton({ onAdd }: { onAdd(): void }) {
  return (
    <Button type="button" variant="outline" size="sm" onClick={onAdd}>
      <Plus aria-hidden />
      Añadir fila
    </Button>
  );
}

export function RowTextField(props: { label: string; placeholder: string; value: string; onValueChange(value: string): void }) {
  return (
    <Input
      aria-label={props.label}
      className="font-mono text-xs"
      placeholder={props.placeholder}
      value={props.value}
      onChange={(event) => props.onValueChange(event.target.value)}
    />
  );
}

/** The header line, the rows and "Añadir fila" under them. */
export interface RowListProps {
  columns: readonly string[];
  gridClassName: string;
  onAdd(): void;
  children: ReactNode;
}

export function RowList({ columns, gridClassName, onAdd, children }: RowListProps) {
  return (
    <div className="flex flex-col gap-2">
      <RowHeader className={gridClassName} columns={columns} />
      {children}
      <div>
        <AddRowButton onAdd={onAdd} />
      </div>
    </div>
  );
}
