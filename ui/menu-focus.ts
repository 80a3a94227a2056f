/** The entries of a menu (the context menu, the save menu) that the arrow keys walk through, in the order they are drawn. */
export function menuEntries(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>('[role="menuitem"]')];
}

export type MenuStep = "next" | "previous" | "first" | "last";

const stepOfKey: Record<string, MenuStep> = { ArrowDown: "next", ArrowUp: "previous", Home: "first", End: "last" };

/** The step a key asks for, or null for a key that does not move through the entries. */
export function menuStepOf(key: string): MenuStep | null {
  return stepOfKey[key] ?? null;
}

/** The index the step lands on in a list of `count` entries; the ends wrap around. */
export function steppedIndex(current: number, count: number, step: MenuStep): number {
  if (count === 0) return -1;
  switch (step) {
    case "first":
      return 0;
    case "last":
      return count - 1;
    case "next":
      return current < 0 ? 0 : (current + 1) % count;
    case "previous":
      return current < 0 ? count - 1 : (current - 1 + count) % count;
  }
}

/**
 * Focuses an entry without letting the browser scroll anything, then brings it into its list's
 * view: a scroll the browser made by itself would read as the user's and close the menu.
 */
export function focusEntry(entry: HTMLElement | undefined): void {
  if (!entry) return;
  entry.focus({ preventScroll: true });
  entry.scrollIntoView?.({ block: "nearest" });
}

/** Moves the focus through the menu's entries for the arrow keys, Home and End; true when the key did. */
export function stepThroughMenu(menu: HTMLElement, key: string): boolean {
  const step = menuStepOf(key);
  if (!step) return false;
  const entries = menuEntries(menu);
  focusEntry(entries[steppedIndex(entries.indexOf(document.activeElement as HTMLElement), entries.length, step)]);
  return true;
}
