/**
 * Opening the workspace, watched from the navigation's start the same way in the desktop window and
 * in Chromium: the bench asks for the watch before the page loads (in the session's storage, which
 * the next document reads at its start), and the page reports once the awaited row is drawn.
 */
import { installDrawnProbe, type DrawnProbe, type ProbeWindow } from "../../browser/tree-probe";
import { watchResponsiveness, type Responsiveness } from "./send-road";

const WATCH_KEY = "quarn-bench-tree-watch";

/** One opening: until the awaited row and two more frames are drawn, from the navigation's start. */
export interface TreeFigures extends Responsiveness {
  drawnMs: number;
}

declare global {
  interface Window {
    __quarnBenchTree?: Promise<TreeFigures>;
  }
}

/** Makes the next document that loads in this tab watch its tree for `probe`. */
export function askTreeWatch(probe: DrawnProbe): void {
  window.sessionStorage.setItem(WATCH_KEY, JSON.stringify(probe));
}

/** What the document before asked this one to watch; nothing in a document without storage (the bare window's blank page). */
function askedWatch(): string | null {
  try {
    return window.sessionStorage.getItem(WATCH_KEY);
  } catch {
    return null;
  }
}

/** At document start: when the document before asked for it, watches this one's tree and its main thread. */
export function watchTreeFromStart(): void {
  const asked = askedWatch();
  if (asked === null) return;
  window.sessionStorage.removeItem(WATCH_KEY);
  const stop = watchResponsiveness();
  installDrawnProbe(JSON.parse(asked) as DrawnProbe);
  window.__quarnBenchTree = (window as unknown as ProbeWindow).__drawn.then(
    (drawnMs) => ({ drawnMs, ...stop() }),
    (error: unknown) => {
      stop();
      throw error;
    },
  );
  // Reported when asked for; a failure before that must not count as unhandled.
  window.__quarnBenchTree.catch(() => undefined);
}

/** The figures of this document's watched opening; fails past the limit or when none was asked for. */
export async function treeDrawn(limitMs: number): Promise<TreeFigures> {
  const watched = window.__quarnBenchTree;
  if (!watched) throw new Error("bench: this page was not asked to watch its tree");
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`bench: the awaited row of the tree not drawn within ${limitMs} ms`)), limitMs);
  });
  return Promise.race([watched, expired]).finally(() => clearTimeout(timer));
}
