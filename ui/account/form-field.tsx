import { useId, type ComponentProps } from "react";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";

type FieldProps<Element extends "input" | "select"> = ComponentProps<Element> & { name: string; label: string };

/** A label above its field. */
export function TextField({ label, className, ...props }: FieldProps<"input">) {
  const id = useId();
  return (
    <div className={cn("flex flex-col gap-2", className)}>
      <Label htmlFor={id}>{label}</Label>
      <Input id={id} {...props} />
    </div>
  );
}

/** A label above the web view's own select list, in the look of the kit's fields. */
export function SelectField({ label, className, children, ...props }: FieldProps<"select">) {
  const id = useId();
  return (
    <div className={cn("flex flex-col gap-2", className)}>
      <Label htmlFor={id}>{label}</Label>
      <select
        id={id}
        className={cn("h-9 rounded-md border border-border bg-input-bg px-2 text-sm text-foreground", focusRing)}
        {...props}
      >
        {children}
      </select>
    </div>
  );
}

/** A checkbox with its label to the right. */
export function CheckboxField({ label, className, ...props }: FieldProps<"input">) {
  const id = useId();
  return (
    <div className={cn("flex items-center gap-2", className)}>
      <input id={id} type="checkbox" className={cn("size-4 accent-primary", focusRing)} {...props} />
      <Label htmlFor={id}>{label}</Label>
    </div>
  );
}
