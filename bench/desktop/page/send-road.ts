/**
 * What a user does to see a large answer, done inside the page the same way in the desktop window
 * and in Chromium: open the workspace and a collection, open a request, click "Enviar" and wait
 * until the pretty view has drawn its first entry. Every wait ends with an error past its limit.
 */

/** The result of one click on "Enviar". */
export interface SendFigures {
  /** From the click until the pretty view's first entry and two more frames were drawn. */
  drawnMs: number;
  /** The longest time between two animation frames meanwhile: the page could not answer for so long. */
  longestFrameGapMs: number;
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
  await click(request, limitMs, "Requests");
  await waitFor(`the builder to show ${address}`, limitMs, () =>
    [...document.querySelectorAll("input")].some((input) => input.value === address) ? true : null,
  );
  const send = await waitFor('"Enviar"', limitMs, () => {
    const found = buttonNamed("Enviar");
    return found && !found.disabled ? found : null;
  });

  let longestGap = 0;
  let lastFrame = performance.now();
  let watching = true;
  const frame = () => {
    const now = performance.now();
    longestGap = Math.max(longestGap, now - lastFrame);
    lastFrame = now;
    if (watching) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);

  // An entry still on screen from an earlier answer is not this answer's.
  const earlier = document.querySelector(PRETTY_DRAWN);
  const started = performance.now();
  send.click();
  await new Promise<void>((resolve, reject) => {
    const check = () => {
      const entry = document.querySelector(PRETTY_DRAWN);
      if (entry && entry !== earlier) resolve();
      else if (performance.now() - started > limitMs) reject(new Error(`bench: the pretty view not drawn within ${limitMs} ms; the response area shows: ${responseText()}`));
      else requestAnimationFrame(check);
    };
    check();
  });
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const drawnMs = performance.now() - started;
  watching = false;
  return { drawnMs, longestFrameGapMs: longestGap, fetchMs: fetchBadgeMs() };
}

export interface SendRoad {
  openCollection: typeof openCollection;
  sendUntilPretty: typeof sendUntilPretty;
}

declare global {
  interface Window {
    __quarnBenchRoad?: SendRoad;
  }
}
