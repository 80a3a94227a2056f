import { Loader2 } from "lucide-react";

/** A button's text, or its busy text beside a spinning loader. */
export function BusyLabel({ busy, label, busyLabel }: { busy: boolean; label: string; busyLabel: string }) {
  if (!busy) return <>{label}</>;
  return (
    <>
      <Loader2 aria-hidden className="animate-spin" />
      {busyLabel}
    </>
  );
}

export function fullName(person: { firstName: string; lastName: string }): string {
  return `${person.firstName} ${person.lastName}`.trim();
}
