import type { HTMLAttributes } from "react";
import { cn } from "./cn";

/** An inline label; it takes no reference, being text that nobody measures or focuses. */
export function Badge({ className, ...props }: HTMLAttributes<HTMLSpanElement>) {
  return (
    <span
      className={cn(
        "inline-flex items-center rounded-md border border-border bg-muted px-2 py-0.5 text-xs font-medium text-muted-foreground",
        className,
      )}
      {...props}
    />
  );
}
