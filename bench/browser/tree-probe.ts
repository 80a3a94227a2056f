/**
 * What the sidebar benches wait for and how, shared by the browser bench and the desktop bench's
 * page, in Chromium and in the desktop window alike. Runs in the page: no Node imports here.
 */

export const TREE = 'nav[aria-label="Navegación del workspace"]';
/** The sidebar's error line: a tree or list that failed to load, after which the awaited row never comes. */
export const ERROR_LINE = 'aside [role="alert"]';

export interface DrawnProbe {
  selector: string;
  /** The text the element must hold, when given. */
  text?: string;
  /** Keeps the tree scrolled to its end, as a user looking for its last row would: it draws only the rows near its view. */
  atTreeEnd: boolean;
  failSelector: string;
  tree: string;
}

export interface ProbeWindow {
  __drawn: Promise<number>;
  /** Empty where the engine reports no long tasks (WebKit). */
  __longTasks: { start: number; duration: number }[];
}

/**
 * Runs in the page before its own scripts, in every document the page loads: resolves `__drawn` with
 * the time from the navigation's start until the element is there and two more frames are drawn, or
 * rejects at once when the error line appears. It reads the tree's height only in a resize
 * observer's callback, which runs after the browser's own layout, so the bench forces no layout of
 * its own inside the time it measures. Self-contained: Playwright hands it to the page as its text.
 */
export function installDrawnProbe(probe: DrawnProbe) {
  const probeWindow = window as unknown as ProbeWindow;
  const tasks: ProbeWindow["__longTasks"] = [];
  probeWindow.__longTasks = tasks;
  if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) tasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: "longtask", buffered: true });
  }

  probeWindow.__drawn = new Promise<number>((resolve, reject) => {
    let tree: Element | null = null;
    let settled = false;
    const watched = new WeakSet<Element>();
    const resized = new ResizeObserver(() => {
      if (tree && !settled) tree.scrollTop = tree.scrollHeight;
    });
    const present = () =>
      [...document.querySelectorAll(probe.selector)].some((element) => probe.text === undefined || element.textContent === probe.text);
    const mutations = new MutationObserver(() => {
      if (settled) return;
      const failed = document.querySelector(probe.failSelector);
      if (failed) {
        settled = true;
        reject(new Error(`the page shows the error "${failed.textContent ?? ""}"`));
        return;
      }
      if (probe.atTreeEnd) {
        tree = document.querySelector(probe.tree);
        for (const child of tree?.children ?? []) {
          if (watched.has(child)) continue;
          watched.add(child);
          resized.observe(child);
        }
      }
      if (!present()) return;
      settled = true;
      mutations.disconnect();
      resized.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
    });
    mutations.observe(document, { childList: true, subtree: true, characterData: true });
  });
}

export const emptyNoteProbe: DrawnProbe = { selector: `${TREE} p`, text: "Sin colecciones", atTreeEnd: false, failSelector: ERROR_LINE, tree: TREE };
