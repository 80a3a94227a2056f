import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { BusyLabel } from "./busy-label";
import { typedNameMatches } from "./use-organizations-page";

interface TypedNameConfirmProps {
  /** The exact name the user must type. */
  name: string;
  fieldLabel: string;
  typed: string;
  onType(value: string): void;
  busy: boolean;
  label: string;
  onConfirm(): void;
  /** Shown before the confirming button (a cancel button). */
  before?: ReactNode;
}

/** The typed-name field and the red button it unlocks. */
export function TypedNameConfirm({ name, fieldLabel, typed, onType, busy, label, onConfirm, before }: TypedNameConfirmProps) {
  return (
    <>
      <Input
        className="font-mono"
        autoComplete="off"
        aria-label={fieldLabel}
        placeholder={`Escribe «${name}»`}
        value={typed}
        onChange={(event) => onType(event.target.value)}
      />
      <div className="flex gap-2">
        {before}
        <Button
          type="button"
          className="bg-red-600 text-white hover:bg-red-600/90"
          disabled={busy || !typedNameMatches(typed, name)}
          onClick={onConfirm}
        >
          <BusyLabel busy={busy} label={label} busyLabel="Eliminando…" />
        </Button>
      </div>
    </>
  );
}
