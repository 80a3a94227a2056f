import { windowRange } from "@/ui/windowed-list";
import { ROW_PITCH_PX } from "./tree-parts";

/** A fixed tree row's own height; `ROW_PITCH_PX` adds the gap after it. */
const ROW_PX = ROW_PITCH_PX - 1;

/** What a collection's children show besides their rows: one line in place of or after them. */
export type ChildrenNote = "loading" | "failed" | "empty" | null;

/** The line a collection's children show, from the state of its request list and its number of rows. */
export function childrenNote(loading: boolean, failed: boolean, loaded: boolean, rowCount: number): ChildrenNote {
  // A list already on screen stays while it reloads, rather than blinking away at every save.
  if (loading && (!loaded || failed)) return "loading";
  if (failed) return "failed";
  return rowCount === 0 && loaded ? "empty" : null;
}

/** How much one collection of the branch takes: its row, and while expanded its drafts and requests and its note. */
export interface CollectionExtent {
  expanded: boolean;
  /** Its drafts and requests. */
  childRows: number;
  note: ChildrenNote;
}

/** Where each collection of a branch lies, in pixels from the top of the branch's list. */
export interface BranchLayout {
  /** The top of each collection's row, and after the last one the list's height plus the gap. */
  tops: readonly number[];
}

/** Pixels from the top of the list; `to` is past the end. */
export interface Span {
  from: number;
  to: number;
}

/** Indices `from` to before `to`. */
export interface IndexRange {
  from: number;
  to: number;
}

const childrenHeight = ({ expanded, childRows, note }: CollectionExtent) =>
  expanded ? (childRows > 0 ? childRows * ROW_PITCH_PX - 1 : 0) + (note ? ROW_PX : 0) : 0;

/** Every row has a fixed height, so the places follow from the numbers of rows alone. */
export function branchLayout(extents: readonly CollectionExtent[]): BranchLayout {
  const tops = new Array<number>(extents.length + 1);
  let top = 0;
  extents.forEach((extent, index) => {
    tops[index] = top;
    top += ROW_PX + childrenHeight(extent) + 1;
  });
  tops[extents.length] = top;
  return { tops };
}

/** The list's height as drawn. */
export const listHeight = (layout: BranchLayout) => Math.max(0, (layout.tops.at(-1) ?? 0) - 1);

/** The first index whose value is over `value`, in an ascending list. */
function firstAbove(values: readonly number[], value: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if ((values[middle] as number) > value) high = middle;
    else low = middle + 1;
  }
  return low;
}

/** Merges overlapping and touching ranges, in order. */
export function mergedRanges(ranges: readonly IndexRange[]): IndexRange[] {
  const sorted = ranges.filter((range) => range.to > range.from).sort((a, b) => a.from - b.from);
  const merged: IndexRange[] = [];
  for (const range of sorted) {
    const last = merged.at(-1);
    if (last && range.from <= last.to) last.to = Math.max(last.to, range.to);
    else merged.push({ ...range });
  }
  return merged;
}

/** The collections that the span meets, beside the pinned ones (which stay drawn wherever they are). */
export function collectionsToDraw(layout: BranchLayout, span: Span, pinned: readonly number[]): IndexRange[] {
  const count = layout.tops.length - 1;
  const from = Math.max(0, firstAbove(layout.tops, span.from) - 1);
  const to = Math.min(count, firstAbove(layout.tops, span.to - 1));
  return mergedRanges([{ from, to }, ...pinned.filter((index) => index >= 0 && index < count).map((index) => ({ from: index, to: index + 1 }))]);
}

/** The drafts and requests of one collection that the span meets, beside a pinned one. */
export function childRowsToDraw(layout: BranchLayout, index: number, childRows: number, span: Span, pinned: number | null): IndexRange[] {
  const base = (layout.tops[index] ?? 0) + ROW_PX;
  const near = windowRange(span.from - base, span.to - base, ROW_PITCH_PX, childRows, 0);
  const ranges = [{ from: near.start, to: near.end }];
  if (pinned !== null && pinned >= 0 && pinned < childRows) ranges.push({ from: pinned, to: pinned + 1 });
  return mergedRanges(ranges);
}

/** The height of an empty block that keeps the place of `rows` fixed rows between drawn ones. */
export const gapHeight = (rows: number) => rows * ROW_PITCH_PX - 1;

/** The height of an empty block that keeps the place of the collections from `from` to before `to`. */
export const collectionsGapHeight = (layout: BranchLayout, from: number, to: number) =>
  (layout.tops[to] ?? 0) - (layout.tops[from] ?? 0) - 1;

/** Whether two lists of ranges are the same. */
export const sameRanges = (a: readonly IndexRange[], b: readonly IndexRange[]) =>
  a.length === b.length && a.every((range, index) => range.from === b[index]?.from && range.to === b[index]?.to);
