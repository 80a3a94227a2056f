import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

/** How far beyond the visible part of the tree rows are already drawn, so scrolling meets them ready. */
const DRAW_AHEAD = "600px 0px";

interface TreeViewport {
  /** Reports whether the element is near the visible part of the tree, now and whenever that changes. */
  observe(element: Element, onChange: (near: boolean) => void): () => void;
  disconnect(): void;
}

function watchTreeViewport(root: Element): TreeViewport {
  const listeners = new Map<Element, (near: boolean) => void>();
  const observer = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
    },
    { root, rootMargin: DRAW_AHEAD },
  );
  return {
    observe(element, onChange) {
      listeners.set(element, onChange);
      observer.observe(element);
      return () => {
        listeners.delete(element);
        observer.unobserve(element);
      };
    },
    disconnect: () => observer.disconnect(),
  };
}

const TreeViewportContext = createContext<TreeViewport | null>(null);

/**
 * Watches which parts of the scrolling tree are near its visible area. Without a scroll root (or
 * where the browser cannot tell), everything counts as near and is drawn.
 */
export function TreeViewportProvider({ root, children }: { root: Element | null; children: ReactNode }) {
  const viewport = useMemo(() => (root && typeof IntersectionObserver !== "undefined" ? watchTreeViewport(root) : null), [root]);
  useEffect(() => () => viewport?.disconnect(), [viewport]);
  return <TreeViewportContext.Provider value={viewport}>{children}</TreeViewportContext.Provider>;
}

/**
 * Whether the element given to the returned ref is near the visible part of the tree. It starts
 * as not near inside a watched tree (the first report follows at once) and as near elsewhere.
 */
export function useNearTreeViewport(): [(element: HTMLElement | null) => (() => void) | undefined, boolean] {
  const viewport = useContext(TreeViewportContext);
  const [near, setNear] = useState(false);
  const ref = useCallback(
    (element: HTMLElement | null) => {
      if (!viewport || !element) return undefined;
      return viewport.observe(element, setNear);
    },
    [viewport],
  );
  return useMemo(() => [ref, viewport === null || near], [ref, viewport, near]);
}
