/**
 * What a user does to see a large answer, done inside the page the same way in the desktop window
 * and in Chromium: open the workspace and a collection, open a request, click "Enviar" and wait
 * until the pretty view has drawn its first entry. Every wait ends with an error past its limit.
 */
import type { DrawnProbe } from "../../browser/tree-probe";
import type { TreeFigures } from "./tree-road";

/** How the page answered while something was done: its longest frame gap and main-thread block. */
export interface Responsiveness {
  /** The longest time between two animation frames: nothing new was drawn for so long. */
  longestFrameGapMs: number;
  /**
   * The longest time the main thread ran one piece of work: a chain of zero-delay timers stands
   * still meanwhile. Measured the same way in both engines (WebKit reports no long tasks).
   */
  longestBlockMs: number;
}

/** The result of one click on "Enviar". */
export interface SendFigures extends Responsiveness {
  /** From the click until the pretty view's first entry and two more frames were drawn. */
  drawnMs: number;
  /** The page's own "Time N ms" badge: quarnFetch from the hand-over to the transport to the whole body. */
  fetchMs: number | null;
}

/** Drawn once the tree's first entry is (the tree is a list itself, or holds one). */
export const PRETTY_DRAWN = '[aria-label="Árbol JSON"] li';
const RESPONSE_AREA = '[aria-label="Respuesta"]';

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Polls until `found` gives a value; fails naming `what` past the limit. */
async function waitFor<Value>(what: string, limitMs: number, found: () => Value | null | undefined): Promise<Value> {
  const deadline = performance.now() + limitMs;
  for (;;) {
    const value = found();
    if (value !== null && value !== undefined) return value;
    if (performance.now() > deadline) throw new Error(`bench: ${what} not within ${limitMs} ms`);
    await sleep(25);
  }
}

/** Watches frames and the main thread until `stop` is called, which gives what was seen. */
export function watchResponsiveness(): () => Responsiveness {
  let watching = true;
  let longestFrameGapMs = 0;
  let longestBlockMs = 0;
  let lastFrame = performance.now();
  const frame = () => {
    const now = performance.now();
    longestFrameGapMs = Math.max(longestFrameGapMs, now - lastFrame);
    lastFrame = now;
    if (watching) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  let lastTick = performance.now();
  const tick = () => {
    const now = performance.now();
    longestBlockMs = Math.max(longestBlockMs, now - lastTick);
    lastTick = now;
    if (watching) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return () => {
    watching = false;
    return { longestFrameGapMs, longestBlockMs };
  };
}

/**
 * Why this send can no longer end well, or null: an error line, an error notification, or an answer
 * that says it took a slower road than the one measured.
 */
function failedSend(): string | null {
  const errorLine = [...document.querySelectorAll('[role="alert"]')].map((line) => line.textContent ?? "").join(" ").trim();
  if (errorLine) return `the error line says: ${errorLine}`;
  const toast = document.querySelector('[data-sonner-toast][data-type="error"]');
  if (toast) return `an error notification says: ${toast.textContent ?? ""}`;
  const slower = [...document.querySelectorAll(`${RESPONSE_AREA} [title]`)].find((badge) => badge.textContent?.trim() === "Vía lenta");
  if (slower) return `the answer took a slower road: ${slower.getAttribute("title") ?? ""}`;
  return null;
}

function buttonNamed(name: string, withinLabel?: string): HTMLButtonElement | null {
  const root = withinLabel ? document.querySelector(`[aria-label="${withinLabel}"]`) : document;
  if (!root) return null;
  const buttons = [...root.querySelectorAll("button")];
  return buttons.find((button) => (button.getAttribute("aria-label") || button.textContent || "").trim() === name) ?? null;
}

async function click(name: string, limitMs: number, withinLabel?: string): Promise<void> {
  const button = await waitFor(`the button "${name}"`, limitMs, () => {
    const found = buttonNamed(name, withinLabel);
    return found && !found.disabled ? found : null;
  });
  button.click();
}

/** From the start screen: opens the workspace, then the collection in the navigation. */
export async function openCollection(workspaceLabel: string, collection: string, limitMs: number): Promise<void> {
  await click(`Abrir ${workspaceLabel}`, limitMs);
  await click(collection, limitMs, "Colecciones");
}

function responseText(): string {
  return (document.querySelector(RESPONSE_AREA)?.textContent ?? "(no response area)").slice(0, 400);
}

function fetchBadgeMs(): number | null {
  const badge = document.querySelector(`${RESPONSE_AREA} [title="Tiempo hasta respuesta completa"]`);
  const found = /(\d+)\s*ms/.exec(badge?.textContent ?? "");
  return found ? Number(found[1]) : null;
}

/**
 * Opens the request, clicks "Enviar" and measures until the pretty view is drawn. The click waits
 * until the builder shows the request's address: an answer to a request sent while another one was
 * still loading is not shown.
 */
export async function sendUntilPretty(request: string, address: string, limitMs: number): Promise<SendFigures> {
  // Request rows are named by their method and name; the road's requests are all GETs.
  await click(`GET ${request}`, limitMs, "Requests");
  await waitFor(`the builder to show ${address}`, limitMs, () =>
    [...document.querySelectorAll("input")].some((input) => input.value === address) ? true : null,
  );
  const send = await waitFor('"Enviar"', limitMs, () => {
    const found = buttonNamed("Enviar");
    return found && !found.disabled ? found : null;
  });

  const stop = watchResponsiveness();
  // An entry still on screen from an earlier answer is not this answer's.
  const earlier = document.querySelector(PRETTY_DRAWN);
  const started = performance.now();
  send.click();
  let drawnMs = Number.NaN;
  let seen: Responsiveness;
  try {
    await new Promise<void>((resolve, reject) => {
      const check = () => {
        const entry = document.querySelector(PRETTY_DRAWN);
        const failure = failedSend();
        if (failure) reject(new Error(`bench: the send failed: ${failure}`));
        else if (entry && entry !== earlier) resolve();
        else if (performance.now() - started > limitMs) reject(new Error(`bench: the pretty view not drawn within ${limitMs} ms; the response area shows: ${responseText()}`));
        else requestAnimationFrame(check);
      };
      check();
    });
    await nextFrames();
    drawnMs = performance.now() - started;
  } finally {
    seen = stop();
  }
  return { drawnMs, ...seen, fetchMs: fetchBadgeMs() };
}

const nextFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

/** What shows that a view of the answer is drawn: a text near its top, by view; and the body's last characters. */
export type ViewMarks = Record<"raw" | "hex" | "base64" | "end", string>;

/** The views switched to in turn, each once its predecessor was drawn. */
const SWITCHED_VIEWS = ["raw", "hex", "base64"] as const;

export function chooseView(view: string): void {
  const label = [...document.querySelectorAll(`${RESPONSE_AREA} label`)].find((candidate) => candidate.textContent?.trim() === "Vista");
  const select = label instanceof HTMLLabelElement ? document.getElementById(label.htmlFor) : null;
  if (!(select instanceof HTMLSelectElement)) throw new Error('bench: the list "Vista" is not shown');
  select.value = view;
  select.dispatchEvent(new Event("change", { bubbles: true }));
}

/** The element of the response area that scrolls furthest: where the drawn view's text scrolls. */
function scroller(): HTMLElement | null {
  let found: HTMLElement | null = null;
  for (const element of document.querySelectorAll<HTMLElement>(`${RESPONSE_AREA} *`)) {
    const room = element.scrollHeight - element.clientHeight;
    if (room > 0 && (!found || room > found.scrollHeight - found.clientHeight)) found = element;
  }
  return found;
}

/** The views after the pretty one, and the raw view scrolled to its end. */
export interface ViewFigures {
  /** Switching pretty → raw → hex → Base64, each until drawn. */
  switching: Responsiveness & { ms: number };
  /** Switching from Base64 to the preview until its frame has loaded the beginning of the document. */
  previewing: Responsiveness & { ms: number };
  /** Scrolling the raw view from its top to its end in steps, one per frame, until the body's end is drawn. */
  scrolling: Responsiveness & { ms: number };
}

/** The time `work` takes and how the page answered meanwhile. */
async function watched(work: () => Promise<void>): Promise<Responsiveness & { ms: number }> {
  const stop = watchResponsiveness();
  const started = performance.now();
  try {
    await work();
  } catch (error) {
    stop();
    throw error;
  }
  return { ms: performance.now() - started, ...stop() };
}

/** The preview's frame once it has loaded its document. */
function loadedPreviewFrame(): HTMLIFrameElement | null {
  const frame = document.querySelector<HTMLIFrameElement>(`${RESPONSE_AREA} iframe[title="Preview HTML"]`);
  return frame?.dataset.benchLoaded === "yes" ? frame : null;
}

/**
 * With the pretty view of an answer drawn: switches views, shows the preview, then scrolls the raw
 * view to its end.
 */
export async function switchAndScroll(marks: ViewMarks, limitMs: number): Promise<ViewFigures> {
  const area = () => document.querySelector(RESPONSE_AREA)?.textContent ?? "";
  const switching = await watched(async () => {
    for (const view of SWITCHED_VIEWS) {
      chooseView(view);
      await waitFor(`the ${view} view drawn`, limitMs, () => (area().includes(marks[view]) ? true : null));
    }
    await nextFrames();
  });

  const previewing = await watched(async () => {
    // The frame's load event is caught as the frame is added, before its document can have loaded.
    const marking = new MutationObserver(() => {
      const frame = document.querySelector<HTMLIFrameElement>(`${RESPONSE_AREA} iframe[title="Preview HTML"]`);
      if (frame && !frame.dataset.benchWatched) {
        frame.dataset.benchWatched = "yes";
        frame.addEventListener("load", () => (frame.dataset.benchLoaded = "yes"), { once: true });
      }
    });
    marking.observe(document.body, { childList: true, subtree: true });
    try {
      chooseView("preview");
      await waitFor("the preview's frame loaded", limitMs, loadedPreviewFrame);
      await nextFrames();
    } finally {
      marking.disconnect();
    }
  });

  chooseView("raw");
  await waitFor("the raw view drawn again", limitMs, () => (area().includes(marks.raw) ? true : null));
  await nextFrames();
  const scrolled = await waitFor("a scrolling raw view", limitMs, scroller);
  const steps = 30;
  const scrolling = await watched(async () => {
    for (let step = 1; step <= steps; step += 1) {
      scrolled.scrollTop = ((scrolled.scrollHeight - scrolled.clientHeight) * step) / steps;
      await nextFrames();
    }
    // The end is reached once the body's own last characters are drawn, not merely the scroll range's end.
    await waitFor("the end of the whole body drawn in the raw view", limitMs, () => (area().includes(marks.end) ? true : null));
  });
  chooseView("pretty");
  return { switching, previewing, scrolling };
}

export interface SendRoad {
  openCollection: typeof openCollection;
  sendUntilPretty: typeof sendUntilPretty;
  switchAndScroll: typeof switchAndScroll;
  askTreeWatch(probe: DrawnProbe): void;
  treeDrawn(limitMs: number): Promise<TreeFigures>;
}

declare global {
  interface Window {
    __quarnBenchRoad?: SendRoad;
  }
}
