import { GripHorizontal } from "lucide-react";
import { useEffect, useRef, useState, type RefObject } from "react";
import { cn } from "@/ui/cn";

export const SPLIT_START = 58;
const SPLIT_MIN = 30;
const SPLIT_MAX = 72;

/** The pointer's height inside the card as a clamped percentage. */
export function splitFromPointer(pointerY: number, cardTop: number, cardHeight: number): number {
  const percent = ((pointerY - cardTop) / Math.max(cardHeight, 1)) * 100;
  return Math.min(SPLIT_MAX, Math.max(SPLIT_MIN, percent));
}

function splitAt(card: HTMLElement | null, pointerY: number): number | null {
  if (!card) return null;
  const box = card.getBoundingClientRect();
  return splitFromPointer(pointerY, box.top, box.height);
}

/** The document's cursor and text selection while a drag runs; restored when it ends or the builder goes. */
function useDragDocumentStyle(dragging: boolean) {
  useEffect(() => {
    if (!dragging) return;
    const style = document.body.style;
    const previous = { cursor: style.cursor, userSelect: style.userSelect };
    style.cursor = "row-resize";
    style.userSelect = "none";
    return () => {
      style.cursor = previous.cursor;
      style.userSelect = previous.userSelect;
    };
  }, [dragging]);
}

/** The split between the editor and the response, moved by dragging the divider. */
export function useSplitDrag(cardRef: RefObject<HTMLElement | null>) {
  const [split, setSplit] = useState(SPLIT_START);
  const [dragging, setDragging] = useState(false);
  const draggingRef = useRef(false);

  useDragDocumentStyle(dragging);

  useEffect(() => {
    const move = (event: MouseEvent) => {
      const next = draggingRef.current ? splitAt(cardRef.current, event.clientY) : null;
      if (next !== null) setSplit(next);
    };
    const release = () => {
      draggingRef.current = false;
      setDragging(false);
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
    };
  }, [cardRef]);

  const start = (pointerY: number) => {
    draggingRef.current = true;
    setDragging(true);
    const next = splitAt(cardRef.current, pointerY);
    if (next !== null) setSplit(next);
  };

  return { split, dragging, start };
}

export function SplitDivider({ dragging, onDragStart }: { dragging: boolean; onDragStart(pointerY: number): void }) {
  return (
    <div
      role="separator"
      aria-orientation="horizontal"
      aria-label="Redimensionar editor y respuesta"
      className="group relative flex min-h-11 shrink-0 cursor-row-resize items-center justify-center"
      onMouseDown={(event) => {
        event.preventDefault();
        onDragStart(event.clientY);
      }}
    >
      <div
        className={cn(
          "absolute inset-x-4 h-px transition-colors",
          dragging ? "bg-primary" : "bg-border group-hover:bg-muted-foreground",
        )}
      />
      <GripHorizontal aria-hidden className={cn("relative size-4 bg-card", dragging ? "text-primary" : "text-muted-foreground")} />
    </div>
  );
}
