import { useCallback, useEffect, useLayoutEffect, useRef, useState, type FocusEvent, type KeyboardEvent, type ReactNode } from "react";
import { cn } from "./cn";

/** Items drawn beyond each edge of the view, so scrolling and Tab meet them ready. */
const DEFAULT_OVERSCAN = 4;

/** The items to draw: from `start` up to, not including, `end`. */
export interface ItemRange {
  start: number;
  end: number;
}

/**
 * The items of equal size that the part of the list from `viewStart` to `viewEnd` (in pixels from
 * the list's top) shows, with `overscan` more on each side; empty when the list is out of view.
 */
export function windowRange(viewStart: number, viewEnd: number, itemSize: number, count: number, overscan: number): ItemRange {
  const first = Math.floor(Math.max(0, viewStart) / itemSize);
  const last = Math.ceil(Math.min(count * itemSize, viewEnd) / itemSize);
  if (last <= first) return { start: 0, end: 0 };
  return { start: Math.max(0, first - overscan), end: Math.min(count, last + overscan) };
}

/** The nearest item from `from` on, going `step` (1 or -1), that `passOver` lets the keyboard land on; null for none. */
function landingFrom(from: number, step: 1 | -1, count: number, passOver: (index: number) => boolean): number | null {
  for (let index = from; index >= 0 && index < count; index += step) if (!passOver(index)) return index;
  return null;
}

const never = () => false;

/**
 * What the key moves to from item `from` of `count`, `page` items making a page, passing over the
 * items that `passOver` names (landing on the nearest other one, or staying); null for other keys.
 */
export function itemAfterKey(key: string, from: number, count: number, page: number, passOver: (index: number) => boolean = never): number | null {
  const moves: Record<string, [number, 1 | -1]> = {
    ArrowDown: [from + 1, 1],
    ArrowUp: [from - 1, -1],
    PageDown: [from + page, 1],
    PageUp: [from - page, -1],
    Home: [0, 1],
    End: [count - 1, -1],
  };
  const move = moves[key];
  if (!move) return null;
  const [wanted, step] = move;
  const to = Math.max(0, Math.min(count - 1, wanted));
  return landingFrom(to, step, count, passOver) ?? landingFrom(to, step === 1 ? -1 : 1, count, passOver) ?? from;
}

const FOCUSABLE = "button, input, select, textarea, a[href], [tabindex]";

function controlsOf(item: Element): HTMLElement[] {
  return [...item.querySelectorAll<HTMLElement>(FOCUSABLE)];
}

export interface WindowedListProps {
  count: number;
  /** The height of each item's slot in pixels; every item has it, whatever it holds. */
  itemSize: number;
  /** The list scrolls in a box of its own that shows at most `box` items, or with the page. */
  scroll: { box: number } | "page";
  /** The list's accessible name. */
  label: string;
  /**
   * Arrow keys, Home, End and the page keys move between items, keeping to the same control of
   * each; only the current item's controls are in the Tab order, so Tab leaves the list at once.
   */
  keyboard?: boolean;
  overscan?: number;
  /** Items without controls, which the keys pass over and the Tab order never starts at. */
  passOver?(index: number): boolean;
  itemKey(index: number): string;
  /** The item's content; its controls take `tabIndex`, which keeps the Tab order to one item. */
  renderItem(index: number, item: { tabIndex: 0 | -1 | undefined }): ReactNode;
  className?: string;
}

/**
 * A list of items of equal height that draws only those near the view, however many there are:
 * the item that holds the focus (or held it last) stays drawn wherever the view is, so the keyboard
 * never loses its place and Tab always finds the list.
 */
export function WindowedList({
  count,
  itemSize,
  scroll,
  label,
  keyboard = false,
  overscan = DEFAULT_OVERSCAN,
  passOver = never,
  itemKey,
  renderItem,
  className,
}: WindowedListProps) {
  const boxItems = scroll === "page" ? null : scroll.box;
  const boxRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const [range, setRange] = useState<ItemRange>(() =>
    windowRange(0, boxItems === null ? window.innerHeight : boxItems * itemSize, itemSize, count, overscan),
  );
  // The item that holds the focus or held it last; until then the first one the keyboard may land on.
  const [current, setCurrent] = useState<number | null>(null);
  const active = current === null ? (landingFrom(0, 1, count, passOver) ?? 0) : Math.max(0, Math.min(count - 1, current));
  const pendingFocus = useRef<{ index: number; slot: number } | null>(null);

  const measure = useCallback(() => {
    let next: ItemRange;
    if (boxItems !== null) {
      const box = boxRef.current;
      if (!box) return;
      next = windowRange(box.scrollTop, box.scrollTop + boxItems * itemSize, itemSize, count, overscan);
    } else {
      const list = listRef.current;
      if (!list) return;
      const top = list.getBoundingClientRect().top;
      next = windowRange(-top, window.innerHeight - top, itemSize, count, overscan);
    }
    setRange((shown) => (shown.start === next.start && shown.end === next.end ? shown : next));
  }, [boxItems, itemSize, count, overscan]);

  // What lies above the list may have moved it: measured after every render, drawn again only on a change.
  useLayoutEffect(() => {
    measure();
    const wanted = pendingFocus.current;
    if (!wanted) return;
    pendingFocus.current = null;
    const item = listRef.current?.querySelector(`:scope > [data-item-index="${wanted.index}"]`);
    if (!item) return;
    const controls = controlsOf(item).filter((control) => !control.hasAttribute("disabled"));
    (controls[wanted.slot] ?? controls[0])?.focus();
  });

  useEffect(() => {
    if (boxItems !== null) return;
    window.addEventListener("scroll", measure, { passive: true });
    window.addEventListener("resize", measure);
    return () => {
      window.removeEventListener("scroll", measure);
      window.removeEventListener("resize", measure);
    };
  }, [boxItems, measure]);

  /** Scrolls just enough to show the item whole. */
  function reveal(index: number) {
    const top = index * itemSize;
    const box = boxRef.current;
    if (boxItems !== null && box) {
      const height = boxItems * itemSize;
      if (top < box.scrollTop) box.scrollTop = top;
      else if (top + itemSize > box.scrollTop + height) box.scrollTop = top + itemSize - height;
      return;
    }
    const list = listRef.current;
    if (!list) return;
    const viewTop = list.getBoundingClientRect().top + top;
    if (viewTop < 0) window.scrollBy(0, viewTop);
    else if (viewTop + itemSize > window.innerHeight) window.scrollBy(0, viewTop + itemSize - window.innerHeight);
  }

  /** This list's own item that holds the target, past the items of any list inside it. */
  function itemOf(target: EventTarget): { element: HTMLElement; index: number } | null {
    let element = (target as HTMLElement).closest<HTMLElement>("[data-item-index]");
    while (element && element.parentElement !== listRef.current) element = element.parentElement?.closest<HTMLElement>("[data-item-index]") ?? null;
    return element ? { element, index: Number(element.dataset.itemIndex) } : null;
  }

  function focused(event: FocusEvent<HTMLUListElement>) {
    const item = itemOf(event.target);
    if (item) setCurrent(item.index);
  }

  function keyPressed(event: KeyboardEvent<HTMLUListElement>) {
    // A list inside an item has taken the key already.
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const item = itemOf(event.target);
    if (!item) return;
    const page = boxItems ?? Math.max(1, Math.floor(window.innerHeight / itemSize));
    const to = itemAfterKey(event.key, item.index, count, page, passOver);
    if (to === null) return;
    event.preventDefault();
    pendingFocus.current = { index: to, slot: Math.max(0, controlsOf(item.element).indexOf(event.target as HTMLElement)) };
    setCurrent(to);
    reveal(to);
    measure();
  }

  const drawn: number[] = [];
  for (let index = range.start; index < range.end; index += 1) drawn.push(index);
  if (count > 0 && (active < range.start || active >= range.end)) {
    drawn.push(active);
    drawn.sort((a, b) => a - b);
  }

  const list = (
    <ul
      ref={listRef}
      aria-label={label}
      className={cn("relative", boxItems === null && className)}
      style={{ height: count * itemSize }}
      onFocus={focused}
      onKeyDown={keyboard ? keyPressed : undefined}
    >
      {drawn.map((index) => (
        <li
          key={itemKey(index)}
          data-item-index={index}
          aria-posinset={index + 1}
          aria-setsize={count}
          className="absolute inset-x-0"
          style={{ top: index * itemSize, height: itemSize }}
        >
          {renderItem(index, { tabIndex: keyboard ? (index === active ? 0 : -1) : undefined })}
        </li>
      ))}
    </ul>
  );
  if (boxItems === null) return list;
  return (
    <div
      ref={boxRef}
      data-windowed-box=""
      className={cn("overflow-y-auto", className)}
      style={{ height: Math.min(count, boxItems) * itemSize }}
      onScroll={measure}
    >
      {list}
    </div>
  );
}
