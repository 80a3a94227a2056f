import { Button, type ButtonProps } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Input } from "@/ui/input";
import { BusyLabel } from "./busy-label";

interface NameFormProps {
  placeholder: string;
  value: string;
  onChange(value: string): void;
  onSubmit(): void;
  busy: boolean;
  label: string;
  busyLabel: string;
  variant?: ButtonProps["variant"];
  inputClassName?: string;
}

/** One name field with its submit button, as the creation forms have it. */
export function NameForm({ placeholder, value, onChange, onSubmit, busy, label, busyLabel, variant, inputClassName }: NameFormProps) {
  return (
    <form
      className="flex gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <Input
        className={cn(inputClassName)}
        placeholder={placeholder}
        aria-label={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      <Button type="submit" variant={variant} disabled={busy}>
        <BusyLabel busy={busy} label={label} busyLabel={busyLabel} />
      </Button>
    </form>
  );
}
