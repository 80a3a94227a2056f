import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from "react";

/** How far beyond the visible part of the tree rows are already drawn, so scrolling meets them ready. */
const DRAW_AHEAD_PX = 600;
const DRAW_AHEAD = `${DRAW_AHEAD_PX}px 0px`;

/** The span near the view moves in steps of this many pixels (ten rows), so a scroll redraws the rows every few frames, not every one. */
const SPAN_STEP_PX = 290;

interface TreeViewport {
  /** Reports whether the element is near the visible part of the tree, now and whenever that changes. */
  observe(element: Element, onChange: (near: boolean) => void): () => void;
  /** Calls back once a frame while the tree scrolls or changes its size or the size of its view. */
  onLayoutChange(listener: () => void): () => void;
  readonly root: Element;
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
  const layoutListeners = new Set<() => void>();
  let frame = 0;
  const layoutChanged = () => {
    frame ||= requestAnimationFrame(() => {
      frame = 0;
      layoutListeners.forEach((listener) => listener());
    });
  };
  root.addEventListener("scroll", layoutChanged, { passive: true });
  const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(layoutChanged);
  resizes?.observe(root);
  let watchedContent: Element | null = null;
  return {
    root,
    onLayoutChange(listener) {
      // What the tree holds grows and shrinks as lists arrive and branches open, moving the lists below.
      const content = root.firstElementChild;
      if (content !== watchedContent) {
        if (watchedContent) resizes?.unobserve(watchedContent);
        if (content) resizes?.observe(content);
        watchedContent = content;
      }
      layoutListeners.add(listener);
      return () => layoutListeners.delete(listener);
    },
    observe(element, onChange) {
      listeners.set(element, { onChange, since: performance.now() });
      observer.observe(element);
      return () => {
        listeners.delete(element);
        observer.unobserve(element);
      };
    },
    disconnect: () => {
      observer.disconnect();
      resizes?.disconnect();
      root.removeEventListener("scroll", layoutChanged);
      cancelAnimationFrame(frame);
    },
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

/** A part of a list near the view, in pixels from the list's top; "all" where that cannot be told, null while the list is far. */
export type NearSpan = { from: number; to: number } | "all" | null;

/**
 * Follows which part of the element given to the returned ref is near the visible part of the
 * tree, in steps, while the element itself is near it; `onSpan` hears every change.
 */
export function useNearSpan(onSpan: (span: NearSpan) => void): (element: HTMLElement | null) => (() => void) | undefined {
  const viewport = useContext(TreeViewportContext);
  const [element, setElement] = useState<HTMLElement | null>(null);
  const [nearRef, near] = useNearTreeViewport("list");
  useLayoutEffect(() => {
    if (!viewport) {
      onSpan("all");
      return undefined;
    }
    if (!element || !near) {
      onSpan(null);
      return undefined;
    }
    const measure = () => {
      const view = viewport.root.getBoundingClientRect();
      const top = element.getBoundingClientRect().top;
      onSpan({
        from: Math.floor((view.top - top - DRAW_AHEAD_PX) / SPAN_STEP_PX) * SPAN_STEP_PX,
        to: Math.ceil((view.bottom - top + DRAW_AHEAD_PX) / SPAN_STEP_PX) * SPAN_STEP_PX,
      });
    };
    measure();
    return viewport.onLayoutChange(measure);
  }, [viewport, element, near, onSpan]);
  return useCallback(
    (next: HTMLElement | null) => {
      setElement(next);
      return nearRef(next);
    },
    [nearRef],
  );
}
