import type { ComponentProps } from "react";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";
import { Label } from "@/ui/label";

export interface SelectOption<Value extends string> {
  value: Value;
  label: string;
}

export type FieldSelectProps<Value extends string> = Omit<ComponentProps<"select">, "value" | "onChange"> & {
  value: Value;
  options: readonly SelectOption<Value>[];
  onValueChange(value: Value): void;
};

/** The web view's own select list in the look of the kit's fields. */
export function FieldSelect<Value extends string>({
  value,
  options,
  onValueChange,
  className,
  ...props
}: FieldSelectProps<Value>) {
  return (
    <select
      value={value}
      onChange={(event) => onValueChange(event.target.value as Value)}
      className={cn(
        "h-9 rounded-md border border-border bg-input-bg px-2 text-sm text-foreground",
        focusRing,
        "disabled:cursor-not-allowed disabled:opacity-50",
        className,
      )}
      {...props}
    >
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}

/** A label and its select list on one line. */
export function LabelledSelect<Value extends string>({ label, id, ...props }: FieldSelectProps<Value> & { label: string; id: string }) {
  return (
    <div className="flex items-center gap-2">
      <Label htmlFor={id}>{label}</Label>
      <FieldSelect id={id} {...props} />
    </div>
  );
}
