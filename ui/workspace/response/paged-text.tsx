import { useState, type ReactNode } from "react";
import { Button } from "@/ui/button";

/** Characters drawn per page: enough to read, small enough to lay out at once. */
export const TEXT_PAGE_CHARS = 64_000;

export interface PagedTextProps {
  text: string;
  /** Draws the shown part; the pages grow by whole pages. */
  children(shown: string): ReactNode;
}

/** Shows a long text page by page, so a body of megabytes never has to be laid out in one go. */
export function PagedText({ text, children }: PagedTextProps) {
  // A new answer starts again at its first page.
  const [paging, setPaging] = useState({ text, pages: 1 });
  const pages = paging.text === text ? paging.pages : 1;
  const shownLength = Math.min(text.length, pages * TEXT_PAGE_CHARS);
  return (
    <div className="flex flex-col gap-2">
      {children(shownLength === text.length ? text : text.slice(0, shownLength))}
      {shownLength < text.length && (
        <Button type="button" variant="outline" size="sm" className="self-start" onClick={() => setPaging({ text, pages: pages + 1 })}>
          Mostrar más ({Math.round((shownLength / text.length) * 100)} % mostrado)
        </Button>
      )}
    </div>
  );
}
