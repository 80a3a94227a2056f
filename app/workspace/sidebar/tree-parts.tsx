import type { ReactNode } from "react";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";
import "./tree-icons.css";

const selectedLook = {
  /** What the editor shows: a tint and a bar in the accent colour. */
  strong: "bg-primary/12 text-foreground shadow-[inset_2px_0_0_var(--primary)]",
  /** What contains it (the workspace, the collection): a quieter tint. */
  soft: "bg-white/[0.055]",
};

const rowBase = "group/row relative flex items-center gap-0.5 rounded-md pr-1 transition-colors";

/**
 * A fixed row's height, and the browser told that it is so: a row away from the screen skips its
 * style, layout and paint until it comes near, yet stays in the page for keyboards and screen readers.
 */
const fixedRowHeight = "h-7 [content-visibility:auto] [contain-intrinsic-height:auto_28px]";

/**
 * A row of the tree: a hover tint, and the selected look while it names what the page shows. Rows
 * of requests have a fixed height, so a collection knows its height before they are drawn. Plain
 * joining: thousands of rows ask for it, and its parts never conflict.
 */
export function treeRowClass(selected = false, look: keyof typeof selectedLook = "strong", height: "fixed" | "grow" = "grow"): string {
  return `${rowBase} ${height === "fixed" ? fixedRowHeight : "min-h-7"} ${selected ? selectedLook[look] : "hover:bg-white/[0.045]"}`;
}

/** The height a fixed tree row takes with the gap after it. */
export const ROW_PITCH_PX = 29;

/** The controls that only show while the pointer is over the row or the keyboard is inside it. */
export const revealOnRowHover = "opacity-0 group-hover/row:opacity-100 group-has-focus-visible/row:opacity-100 focus-visible:opacity-100";

// The ring drawn inside: a fixed row clips what its buttons paint beyond it, and this one fills its height.
export const rowLabelButtonClass = cn(
  "flex min-w-0 flex-1 items-center gap-2 self-stretch rounded-md px-1 text-left text-[13px] text-foreground/90",
  focusRing,
  "focus-visible:ring-inset",
);

/** The shapes of tree-icons.css. */
export type TreeIcon = "up" | "down" | "chevron" | "plus" | "trash" | "close" | "folder" | "folder-open";

/** The classes that draw the icon as its host's ::before. */
export const treeIconClass = (icon: TreeIcon) => `tree-icon tree-icon-${icon}`;

const iconButtonBase = cn(
  "inline-flex shrink-0 items-center justify-center rounded-md text-muted-foreground transition-colors",
  "disabled:pointer-events-none disabled:opacity-30",
  focusRing,
);

const iconButtonSize = { regular: "size-6", small: "size-5" };

/** What the pointer over the button shows. */
const iconButtonTone = {
  neutral: "hover:bg-white/10 hover:text-foreground",
  add: "hover:bg-white/10 hover:text-primary",
  danger: "hover:bg-red-500/15 hover:text-red-300",
};

export interface TreeIconButtonProps {
  icon: TreeIcon;
  label: string;
  /** The label unless given. */
  title?: string;
  onClick(): void;
  disabled?: boolean;
  /** Present on a button that opens and closes what follows it. */
  expanded?: boolean;
  size?: keyof typeof iconButtonSize;
  tone?: keyof typeof iconButtonTone;
  /** Shown only while the pointer is over the row or the keyboard is in it. */
  revealed?: boolean;
}

/**
 * A row's small button with its icon, title and label. Called as a function, not mounted as a
 * component, and its classes joined plainly: a tree of thousands of rows draws several per row.
 */
export function treeIconButton({ icon, label, title, onClick, disabled, expanded, size = "regular", tone = "neutral", revealed }: TreeIconButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={title ?? label}
      aria-expanded={expanded}
      disabled={disabled}
      onClick={onClick}
      className={`${iconButtonBase} ${iconButtonSize[size]} ${iconButtonTone[tone]} ${treeIconClass(icon)}${revealed ? ` ${revealOnRowHover}` : ""}`}
    />
  );
}

export function expandChevron(expanded: boolean, label: string, onToggle: () => void) {
  return treeIconButton({ icon: "chevron", label, expanded, onClick: onToggle, size: "small" });
}

export function addButton({ title, label, onClick, revealed }: { title: string; label?: string; onClick: () => void; revealed?: boolean }) {
  return treeIconButton({ icon: "plus", label: label ?? title, title, onClick, tone: "add", revealed });
}

export interface MoveArrowsProps {
  upLabel: string;
  downLabel: string;
  upTitle?: string;
  downTitle?: string;
  isFirst: boolean;
  isLast: boolean;
  onMove(direction: -1 | 1): void;
}

const moveArrowsClass = `flex shrink-0 items-center ${revealOnRowHover}`;

/** Up and down arrows that move an item one place in its list; the ends cannot move further. */
export function moveArrows({ upLabel, downLabel, upTitle, downTitle, isFirst, isLast, onMove }: MoveArrowsProps) {
  return (
    <span className={moveArrowsClass}>
      {treeIconButton({ icon: "up", label: upLabel, title: upTitle, disabled: isFirst, onClick: () => onMove(-1), size: "small" })}
      {treeIconButton({ icon: "down", label: downLabel, title: downTitle, disabled: isLast, onClick: () => onMove(1), size: "small" })}
    </span>
  );
}

/** The ids with the one at `index` swapped with its neighbour in `direction`. */
export function swappedIds(ids: readonly string[], index: number, direction: -1 | 1): string[] {
  const moved = ids[index];
  const neighbour = ids[index + direction];
  if (moved === undefined || neighbour === undefined) return [...ids];
  const next = [...ids];
  next[index] = neighbour;
  next[index + direction] = moved;
  return next;
}

/** A note among fixed rows takes one row's height, so the list knows its height before it is drawn. */
const fixedNoteClass = "flex h-7 items-center overflow-hidden whitespace-nowrap";

/** A quiet line in place of a list: loading, or nothing to show. */
export function TreeNote({ children, fixed = false }: { children: ReactNode; fixed?: boolean }) {
  return <p className={cn("px-2 py-1 text-xs text-muted-foreground/80 italic", fixed && fixedNoteClass)}>{children}</p>;
}

/** A list that could not be loaded: says so and offers to try again, rather than passing for empty. */
export function TreeFailure({ text, onRetry, fixed = false }: { text: string; onRetry: () => void; fixed?: boolean }) {
  return (
    <div role="status" className={cn("flex flex-wrap items-center gap-x-2 px-2 py-1 text-xs text-red-300/90", fixed && cn(fixedNoteClass, "flex-nowrap"))}>
      <span className={fixed ? "truncate" : undefined} title={fixed ? text : undefined}>
        {text}
      </span>
      <button type="button" className={cn("rounded px-1 font-medium text-foreground underline-offset-2 hover:underline", focusRing)} onClick={onRetry}>
        Reintentar
      </button>
    </div>
  );
}
