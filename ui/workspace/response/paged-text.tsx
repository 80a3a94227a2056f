import { useState, type ReactNode } from "react";
import type { TextSource } from "@/shared/http/body/body-query";
import type { ResponseBody } from "@/shared/http/body/response-body";
import { Button } from "@/ui/button";
import { Failed, Preparing } from "./body-status";
import { useBodyAnswer } from "./use-body-answer";

/** Characters drawn per page: enough to read, small enough to lay out at once. */
export const TEXT_PAGE_CHARS = 64_000;

export interface PagedTextProps {
  body: ResponseBody;
  source: TextSource;
  /** Draws the shown part; the pages grow by whole pages. */
  children(shown: string): ReactNode;
}

/**
 * Shows a body's text page by page, so a body of megabytes never has to be laid out in one go, and
 * only the shown part of a body in the worker comes to the page.
 */
export function PagedText({ body, source, children }: PagedTextProps) {
  // A new answer starts again at its first page.
  const [paging, setPaging] = useState({ body, pages: 1 });
  const pages = paging.body === body ? paging.pages : 1;
  const { answer, failure } = useBodyAnswer(body, { kind: "text", source, end: pages * TEXT_PAGE_CHARS });
  if (failure) return <Failed text={failure} />;
  if (!answer) return <Preparing />;
  const shownLength = answer.text.length;
  return (
    <div className="flex flex-col gap-2">
      {children(answer.text)}
      {shownLength < answer.length && (
        <Button type="button" variant="outline" size="sm" className="self-start" onClick={() => setPaging({ body, pages: pages + 1 })}>
          Mostrar más ({Math.round((shownLength / answer.length) * 100)} % mostrado)
        </Button>
      )}
    </div>
  );
}
