import { Plus } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";

/** The column layout shared by the header line and every row of a row editor. */
export const rowGrid = "grid items-center gap-2";

export function RowHeader({ columns, className }: { columns: readonly string[]; className: string }) {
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

export function AddRowButton({ onAdd }: { onAdd(): void }) {
  return (
    <Button type="button" variant="outline" size="sm" onClick={onAdd}>
      <Plus aria-hidden />
      Añadir fila
    </Button>
  );
}

export function RowList({ children }: { children: ReactNode }) {
  return <div className="flex flex-col gap-2">{children}</div>;
}
