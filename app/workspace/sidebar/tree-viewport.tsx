import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

/** How far beyond the visible part of the tree rows are already drawn, so scrolling meets them ready. */
const DRAW_AHEAD = "600px 0px";

interface TreeViewport {
  /** Reports whether the element is near the visible part of the tree, now and whenever that changes. */
  observe(element: Element, onChange: (near: boolean) => void): () => void;
  disconnect(): void;
}

function watchTreeViewport(root: Element): TreeViewport {
  const listeners = new Map<Element, { onChange: (near: boolean) => void; since: number }>();
  const observer = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        const listener = listeners.get(entry.target);
        // A report measured before the element was watched anew describes its earlier placement.
        if (listener && entry.time >= listener.since) listener.onChange(entry.isIntersecting);
      }
    },
    { root, rootMargin: DRAW_AHEAD },
  );
  return {
    observe(element, onChange) {
      listeners.set(element, { onChange, since: performance.now() });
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
 * Whether the element given to the returned ref is near the visible part of the tree. Inside a
 * watched tree it counts as not near until the first report for its current `placement` (a value
 * that changes when what the element holds moves it or the elements after it); elsewhere it is
 * always near. So a block that grows from nothing is first placed at its full height, and only
 * then drawn when it is still near: an answer that pushes others away does not draw rows that
 * the next frame removes.
 */
export function useNearTreeViewport(placement: string): [(element: HTMLElement | null) => (() => void) | undefined, boolean] {
  const viewport = useContext(TreeViewportContext);
  const [report, setReport] = useState<{ placement: string; near: boolean } | null>(null);
  const ref = useCallback(
    (element: HTMLElement | null) => {
      if (!viewport || !element) return undefined;
      return viewport.observe(element, (near) => setReport({ placement, near }));
    },
    [viewport, placement],
  );
  const near = viewport === null || (report !== null && report.placement === placement && report.near);
  return useMemo(() => [ref, near], [ref, near]);
}
