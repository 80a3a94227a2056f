import { Loader2 } from "lucide-react";
import type { ReactNode } from "react";

/** A button's text, or a spinning loader and the busy text while its work runs. */
export function BusyLabel({ busy, busyText, children }: { busy: boolean; busyText: string; children: ReactNode }) {
  if (!busy) return <>{children}</>;
  return (
    <>
      <Loader2 className="animate-spin" aria-hidden="true" />
      {busyText}
    </>
  );
}
