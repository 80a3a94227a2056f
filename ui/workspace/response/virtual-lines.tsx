import { useState, type UIEvent } from "react";
import { cn } from "@/ui/cn";

const LINE_HEIGHT_PX = 18;
const VIEWPORT_LINES = 32;
const OVERSCAN_LINES = 16;
/** The most lines drawn at once. */
export const DRAWN_LINES = VIEWPORT_LINES + OVERSCAN_LINES * 2;

export interface VirtualLinesProps {
  count: number;
  /** The line's text; an empty text for one not at hand yet. */
  line(index: number): string;
  /** Told the first line to draw whenever scrolling changes it. */
  onFirstLine?(first: number): void;
  label: string;
  className?: string;
}

function firstDrawnLine(scrollTop: number): number {
  return Math.max(0, Math.floor(scrollTop / LINE_HEIGHT_PX) - OVERSCAN_LINES);
}

/**
 * Lines of equal height in a scroll box of their full height, drawing only those in sight: a
 * dump of tens of megabytes costs no more than one screen.
 */
export function VirtualLines({ count, line, onFirstLine, label, className }: VirtualLinesProps) {
  const [scrollTop, setScrollTop] = useState(0);
  const first = firstDrawnLine(scrollTop);
  const last = Math.min(count, first + DRAWN_LINES);
  const lines: string[] = [];
  for (let index = first; index < last; index += 1) lines.push(line(index));

  function scrolled(event: UIEvent<HTMLDivElement>) {
    const top = event.currentTarget.scrollTop;
    setScrollTop(top);
    if (firstDrawnLine(top) !== first) onFirstLine?.(firstDrawnLine(top));
  }

  return (
    <div
      role="region"
      aria-label={label}
      tabIndex={0}
      onScroll={scrolled}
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
