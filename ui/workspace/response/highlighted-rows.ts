import "prismjs/themes/prism-tomorrow.css";
import Prism from "prismjs";
import "prismjs/components/prism-json";
import "prismjs/components/prism-markdown";
import { useEffect, useState } from "react";
import { escapeHtml } from "./escape-html";
import type { BodyFormat } from "@/shared/http/response-format";

export type HighlightedFormat = Exclude<BodyFormat, "text">;

const grammarNames: Record<HighlightedFormat, string> = {
  json: "json",
  xml: "markup",
  html: "markup",
  javascript: "javascript",
  markdown: "markdown",
};

/**
 * The main thread's share of highlighting per task: the grammars cost from 0.1 ms (JavaScript) to
 * several milliseconds (Markdown) per row, and a whole page of Markdown took seconds in one go.
 */
const SLICE_BUDGET_MS = 8;
/** Rows kept coloured, so scrolling back or switching views back colours nothing twice. */
const CACHED_ROWS = 4_000;

/** The text as HTML in the colours of its format; escaped plain text when the grammar trips over it. */
export function highlightResponse(text: string, format: HighlightedFormat): string {
  const name = grammarNames[format];
  const grammar = Prism.languages[name];
  if (grammar) {
    try {
      return Prism.highlight(text, grammar, name);
    } catch {
      // A text the grammar trips over is still shown, uncoloured.
    }
  }
  return escapeHtml(text);
}

const coloured = new Map<string, string>();

function cacheKey(format: HighlightedFormat, row: string): string {
  return `${format}\u0000${row}`;
}

function colourRow(format: HighlightedFormat, row: string): void {
  // The line break stays outside the grammar: a row is coloured on its own, never across rows.
  const text = row.endsWith("\n") ? row.slice(0, -1) : row;
  coloured.set(cacheKey(format, row), highlightResponse(text, format) + (text === row ? "" : "\n"));
  if (coloured.size > CACHED_ROWS) coloured.delete(coloured.keys().next().value!);
}

/**
 * The rows on screen as coloured HTML, each null until it is coloured: rows are coloured a slice at a
 * time between frames, so no grammar holds the page however long the text is; the plain text shows
 * meanwhile.
 */
export function useHighlightedRows(rows: readonly string[], format: HighlightedFormat): (row: string) => string | null {
  const [, setColouredCount] = useState(0);
  const waiting = rows.filter((row) => !coloured.has(cacheKey(format, row)));
  const pending = waiting.length > 0;

  useEffect(() => {
    if (!pending) return;
    const task = setTimeout(() => {
      const started = performance.now();
      for (const row of waiting) {
        colourRow(format, row);
        if (performance.now() - started > SLICE_BUDGET_MS) break;
      }
      setColouredCount((count) => count + 1);
    }, 0);
    return () => clearTimeout(task);
  });

  return (row) => coloured.get(cacheKey(format, row)) ?? null;
}
