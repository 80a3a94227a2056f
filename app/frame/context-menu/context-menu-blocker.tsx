import { useEffect } from "react";

/** Suppresses the web view's own context menu; the event travels on to the pages' handlers. */
export function ContextMenuBlocker() {
  useEffect(() => {
    const onContextMenu = (event: MouseEvent) => event.preventDefault();
    document.addEventListener("contextmenu", onContextMenu, { capture: true });
    return () => document.removeEventListener("contextmenu", onContextMenu, { capture: true });
  }, []);
  return null;
}
