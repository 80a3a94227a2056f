type ShortcutKeys = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">;

/** Ctrl+s or Cmd+s with a lower-case s: with Shift the key reads "S" and means save-all instead. */
export function isSaveShortcut(event: ShortcutKeys): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === "s";
}
