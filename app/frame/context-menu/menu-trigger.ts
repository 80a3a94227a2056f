import type { KeyboardEvent, MouseEvent } from "react";

/** The keys that open a focused element's context menu: the menu key and Shift+F10. */
export function isMenuKey(event: Pick<KeyboardEvent, "key" | "shiftKey">): boolean {
  return event.key === "ContextMenu" || (event.shiftKey && event.key === "F10");
}

/**
 * Where a menu opened by this event is anchored: the pointer, or, for a menu asked for from the
 * keyboard (a key, or a context-menu event that carries no point), the element's bottom-left corner.
 */
export function menuAnchor(event: MouseEvent | KeyboardEvent): { x: number; y: number } {
  if ("clientX" in event && (event.clientX !== 0 || event.clientY !== 0)) return { x: event.clientX, y: event.clientY };
  const box = (event.currentTarget as Element).getBoundingClientRect();
  return { x: box.left, y: box.bottom };
}

/** What asks for an element's context menu: the pointer's context-menu event or a menu key. */
export type MenuEvent = MouseEvent | KeyboardEvent;

/**
 * The handlers that open an element's menu from the pointer and from the keyboard. Both, as the
 * engines differ in whether a menu key reaches the page as a context-menu event.
 */
export function menuTriggerProps(open: (event: MenuEvent) => void) {
  return {
    onContextMenu: (event: MouseEvent) => open(event),
    onKeyDown: (event: KeyboardEvent) => {
      if (isMenuKey(event)) open(event);
    },
  };
}
