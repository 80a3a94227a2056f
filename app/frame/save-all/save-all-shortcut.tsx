import { useEffect } from "react";
import { triggerSaveAll } from "@/ui/save-all-registry";

type ShortcutKeys = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

/** Ctrl+Shift+S, or Cmd+Shift+S on a Mac keyboard. */
export function isSaveAllShortcut(event: ShortcutKeys): boolean {
  return (event.ctrlKey || event.metaKey) && event.shiftKey && (event.key === "s" || event.key === "S");
}

export function SaveAllShortcut() {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSaveAllShortcut(event)) return;
      // Consumed even without a handler, so the web view never reacts to the combination itself.
      event.preventDefault();
      triggerSaveAll({ showProgressToast: true });
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
  return null;
}
