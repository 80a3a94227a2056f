import { useState, type UIEvent } from "react";
import { cn } from "@/ui/cn";

const LINE_HEIGHT_PX = 18;
const PADDING_PX = 8;
const VIEWPORT_LINES = 32;
const OVERSCAN_LINES = 16;
/** The most lines drawn at once. */
export const DRAWN_LINES = VIEWPORT_LINES + OVERSCAN_LINES * 2;
/**
 * Browsers cap an element's height (Chromium near 33.5 million pixels, fewer elsewhere): past this
 * height the scroll range stands for all the lines, so the end of a dump of 50 MB is still reached.
 */
export const MAX_SCROLL_HEIGHT_PX = 8_000_000;

export interface VirtualLinesProps {
  count: number;
  /** The line's text, with the line break that ends it; an empty text for one not at hand yet. */
  line(index: number): string;
  /** The line as coloured HTML, escaped, once it is at hand; its text is drawn meanwhile. */
  lineHtml?(index: number): string | null;
  /** Told the first line to draw whenever scrolling changes it. */
  onFirstLine?(first: number): void;
  label: string;
  className?: string;
}

interface Placement {
  /** The first line drawn. */
  first: number;
  /** Where that line stands in the scrolled content. */
  top: number;
  contentHeight: number;
}

/** Which lines a scroll position shows and where they go, the scroll range scaled past the cap. */
export function placeLines(scrollTop: number, viewportHeight: number, count: number): Placement {
  const fullHeight = count * LINE_HEIGHT_PX;
  const contentHeight = Math.min(fullHeight, MAX_SCROLL_HEIGHT_PX) + PADDING_PX * 2;
  let firstVisible: number;
  let visibleTop: number;
  if (fullHeight <= MAX_SCROLL_HEIGHT_PX) {
    firstVisible = Math.max(0, Math.min(count - 1, Math.floor((scrollTop - PADDING_PX) / LINE_HEIGHT_PX)));
    visibleTop = PADDING_PX + firstVisible * LINE_HEIGHT_PX;
  } else {
    const visibleLines = Math.max(1, Math.floor((viewportHeight - PADDING_PX * 2) / LINE_HEIGHT_PX));
    const range = Math.max(1, contentHeight - viewportHeight);
    const fraction = Math.min(1, Math.max(0, scrollTop / range));
    firstVisible = Math.round(fraction * Math.max(0, count - visibleLines));
    visibleTop = Math.min(scrollTop, range) + PADDING_PX;
  }
  const first = Math.max(0, firstVisible - OVERSCAN_LINES);
  return { first, top: visibleTop - (firstVisible - first) * LINE_HEIGHT_PX, contentHeight };
}

/**
 * Lines of equal height in a scroll box of their full height, drawing only those in sight: a
 * text or dump of tens of megabytes costs no more than one screen.
 */
export function VirtualLines({ count, line, lineHtml, onFirstLine, label, className }: VirtualLinesProps) {
  const boxHeight = Math.min(count, VIEWPORT_LINES) * LINE_HEIGHT_PX + PADDING_PX * 2;
  const [scroll, setScroll] = useState({ top: 0, viewport: boxHeight });
  const { first, top, contentHeight } = placeLines(scroll.top, scroll.viewport, count);
  const last = Math.min(count, first + DRAWN_LINES);
  const drawn: number[] = [];
  for (let index = first; index < last; index += 1) drawn.push(index);

  function scrolled(event: UIEvent<HTMLDivElement>) {
    const box = event.currentTarget;
    const viewport = box.clientHeight || boxHeight;
    setScroll({ top: box.scrollTop, viewport });
    const next = placeLines(box.scrollTop, viewport, count).first;
    if (next !== first) onFirstLine?.(next);
  }

  return (
    <div
      role="region"
      aria-label={label}
      tabIndex={0}
      onScroll={scrolled}
      className={cn("relative max-h-[60vh] overflow-auto rounded-md bg-black/30 font-mono text-xs", className)}
      style={{ height: boxHeight }}
    >
      <div style={{ height: contentHeight, position: "relative" }}>
        <pre className="absolute left-0 m-0 px-3 whitespace-pre" style={{ top, lineHeight: `${LINE_HEIGHT_PX}px` }}>
          {drawn.map((index) => {
            const html = lineHtml?.(index) ?? null;
            // Each line keeps its height whatever it holds, so the scroll range stays true.
            const style = { height: LINE_HEIGHT_PX, overflow: "hidden" } as const;
            return html === null ? (
              <span key={index} className="block" style={style}>
                {line(index)}
              </span>
            ) : (
              // The highlighter escapes the text it colours, and its fallback escapes it too.
              <span key={index} className="block" style={style} dangerouslySetInnerHTML={{ __html: html }} />
            );
          })}
        </pre>
      </div>
    </div>
  );
}
