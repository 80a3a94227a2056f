import { Fragment, useRef, useState } from "react";
import type { TextSource } from "@/shared/http/body/body-query";
import type { ResponseBody } from "@/shared/http/body/response-body";
import { Failed, Preparing } from "./body-status";
import { useHighlightedRows, type HighlightedFormat } from "./highlighted-rows";
import { useBodyAnswer } from "./use-body-answer";
import { useTextColumns } from "./use-text-columns";
import { DRAWN_LINES, VirtualLines } from "./virtual-lines";

// Rows are asked for in windows that start on a multiple of the drawn rows and span two of them,
// so scrolling asks again only once it leaves the window.
const ROW_WINDOW = DRAWN_LINES * 2;

export interface WrappedTextProps {
  body: ResponseBody;
  source: TextSource;
  /** The colours to draw it in; plain text without. */
  format?: HighlightedFormat;
  label: string;
}

function DrawnRows({ rows, first, rowCount, format, label, onFirstLine }: {
  rows: string[];
  first: number;
  rowCount: number;
  format: HighlightedFormat;
  label: string;
  onFirstLine(first: number): void;
}) {
  const html = useHighlightedRows(rows, format);
  const line = (index: number) => rows[index - first] ?? "";
  return (
    <VirtualLines
      label={label}
      count={rowCount}
      line={line}
      lineHtml={(index) => html(line(index))}
      onFirstLine={onFirstLine}
    />
  );
}

/**
 * A body's text wrapped at the width it is shown in and drawn a screen at a time, so the whole
 * text, however long and however long its lines, is one scroll away; a body in the body worker stays
 * there, only the rows on screen come to the page.
 */
export function WrappedText({ body, source, format, label }: WrappedTextProps) {
  const frame = useRef<HTMLDivElement>(null);
  const columns = useTextColumns(frame);
  // A new answer, or a new width, starts again at the top.
  const [rowWindow, setRowWindow] = useState({ body, columns, first: 0 });
  const first = rowWindow.body === body && rowWindow.columns === columns ? rowWindow.first : 0;
  const { answer, failure } = useBodyAnswer(body, { kind: "text-rows", source, columns, first, count: ROW_WINDOW });

  const follow = (firstDrawn: number) => {
    const start = Math.floor(firstDrawn / DRAWN_LINES) * DRAWN_LINES;
    if (start !== first) setRowWindow({ body, columns, first: start });
  };

  let content;
  if (failure) content = <Failed text={failure} />;
  else if (!answer) content = <Preparing />;
  else if (format) {
    content = <DrawnRows rows={answer.rows} first={answer.first} rowCount={answer.rowCount} format={format} label={label} onFirstLine={follow} />;
  } else {
    const line = (index: number) => answer.rows[index - answer.first] ?? "";
    content = <VirtualLines label={label} count={answer.rowCount} line={line} onFirstLine={follow} />;
  }
  return (
    // Keyed by the width, so rows cut for another width never stand at this scroll position.
    <div ref={frame} className="font-mono text-xs">
      <Fragment key={columns}>{content}</Fragment>
    </div>
  );
}
