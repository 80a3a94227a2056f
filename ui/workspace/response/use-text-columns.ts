import { useLayoutEffect, useState, type RefObject } from "react";

/** Columns where the width cannot be measured (no layout, as in tests): a common editor width. */
export const FALLBACK_COLUMNS = 120;
/** The rows' side padding and room for a vertical scroll bar. */
const RESERVED_WIDTH_PX = 24 + 16;

const glyphWidths = new Map<string, number>();

/** The width of one character of the monospaced font, or 0 where nothing is laid out. */
function glyphWidth(font: string): number {
  let width = glyphWidths.get(font);
  if (width === undefined) {
    const context = document.createElement("canvas").getContext("2d");
    if (!context) return 0;
    context.font = font;
    width = context.measureText("0".repeat(100)).width / 100;
    // Measured in a fallback font while the page's own still loads: measured again once it has.
    if (document.fonts?.check(font) !== false) glyphWidths.set(font, width);
  }
  return width;
}

function columnsOf(element: HTMLElement): number {
  const width = element.clientWidth - RESERVED_WIDTH_PX;
  if (width <= 0) return FALLBACK_COLUMNS;
  const glyph = glyphWidth(getComputedStyle(element).font);
  return glyph > 0 ? Math.max(8, Math.floor(width / glyph)) : FALLBACK_COLUMNS;
}

/**
 * How many characters of the element's monospaced font fit on a row, followed as the element is
 * resized: the rows of a wrapped text are cut at that width.
 */
export function useTextColumns(ref: RefObject<HTMLElement | null>): number {
  const [columns, setColumns] = useState(FALLBACK_COLUMNS);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setColumns(columnsOf(element));
    measure();
    const fonts = document.fonts as FontFaceSet | undefined;
    fonts?.addEventListener("loadingdone", measure);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
    observer?.observe(element);
    return () => {
      fonts?.removeEventListener("loadingdone", measure);
      observer?.disconnect();
    };
  }, [ref]);
  return columns;
}
