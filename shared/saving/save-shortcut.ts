type ShortcutKeys = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

/**
 * Ctrl+s or Cmd+s with a lower-case s. Any Shift combination means save-all instead, also when
 * Caps Lock turns the key back into "s".
 */
export function isSaveShortcut(event: ShortcutKeys): boolean {
  return (event.ctrlKey || event.metaKey) && !event.shiftKey && event.key === "s";
}
