import { useState, type UIEvent } from "react";
import { cn } from "@/ui/cn";

const LINE_HEIGHT_PX = 18;
const VIEWPORT_LINES = 32;
const OVERSCAN_LINES = 16;

export interface VirtualLinesProps {
  count: number;
  line(index: number): string;
  label: string;
  className?: string;
}

/**
 * Lines of equal height in a scroll box of their full height, drawing only those in sight: a
 * dump of tens of megabytes costs no more than one screen.
 */
export function VirtualLines({ count, line, label, className }: VirtualLinesProps) {
  const [scrollTop, setScrollTop] = useState(0);
  const first = Math.max(0, Math.floor(scrollTop / LINE_HEIGHT_PX) - OVERSCAN_LINES);
  const last = Math.min(count, first + VIEWPORT_LINES + OVERSCAN_LINES * 2);
  const lines: string[] = [];
  for (let index = first; index < last; index += 1) lines.push(line(index));

  return (
    <div
      role="region"
      aria-label={label}
      tabIndex={0}
      onScroll={(event: UIEvent<HTMLDivElement>) => setScrollTop(event.currentTarget.scrollTop)}
      className={cn("relative max-h-[60vh] overflow-auto rounded-md bg-black/30 font-mono text-xs", className)}
      style={{ height: Math.min(count, VIEWPORT_LINES) * LINE_HEIGHT_PX + 16 }}
    >
      <div style={{ height: count * LINE_HEIGHT_PX + 16, position: "relative" }}>
        <pre
          className="absolute left-0 m-0 px-3 whitespace-pre"
          style={{ top: first * LINE_HEIGHT_PX + 8, lineHeight: `${LINE_HEIGHT_PX}px` }}
        >
          {lines.join("\n")}
        </pre>
      </div>
    </div>
  );
}
