/** The attribute that names an element the pages send the focus to after an action. */
const FOCUS_KEY = "data-focus-key";

/** Spread onto an element that an action may hand the focus to. */
export function focusKey(key: string): { [FOCUS_KEY]: string } {
  return { [FOCUS_KEY]: key };
}

/** How long an action waits for the element it hands the focus to: its list may still be reloading. */
const WAIT_MS = 5_000;

/** Whether the focus has fallen to the page: nothing holds it, as after the focused element went away or was switched off. */
export function focusFellToPage(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body;
}

/** The key that an action waits to hand the focus to, for a list that draws only some of its rows. */
let awaitedKey: string | null = null;
const awaitedKeyListeners = new Set<() => void>();

function setAwaitedKey(key: string | null): void {
  if (key === awaitedKey) return;
  awaitedKey = key;
  for (const listener of awaitedKeyListeners) listener();
}

/** The key of the element that the focus waits for, if any: a list keeps its row drawn until it has it. */
export const awaitedFocusKey = (): string | null => awaitedKey;

export function subscribeAwaitedFocusKey(listener: () => void): () => void {
  awaitedKeyListeners.add(listener);
  return () => awaitedKeyListeners.delete(listener);
}

const keyedElement = (key: string) => document.querySelector<HTMLElement>(`[${FOCUS_KEY}="${CSS.escape(key)}"]`);

/**
 * Hands the focus to the element with this key once it is in the page, now or when a later render
 * draws it, unless the focus has meanwhile gone somewhere of the user's choosing: it moves only
 * while nothing has it or the element that had it when the action started is gone.
 */
export function focusWhenShown(key: string): void {
  const startedOn = document.activeElement;
  const focusIsFree = () => focusFellToPage() || document.activeElement === startedOn || !startedOn?.isConnected;
  const tryFocus = (): boolean => {
    const element = keyedElement(key);
    if (!element) return false;
    if (focusIsFree()) element.focus();
    return true;
  };
  const observer = new MutationObserver(() => {
    if (tryFocus()) stop();
  });
  let timer = 0;
  const stop = () => {
    observer.disconnect();
    window.clearTimeout(timer);
    if (awaitedKey === key) setAwaitedKey(null);
  };
  setAwaitedKey(key);
  // First after the renders that the action set off: a modal layer that is closing still holds
  // the focus inside it until it is gone.
  window.setTimeout(() => {
    if (tryFocus()) {
      stop();
      return;
    }
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: [FOCUS_KEY] });
    timer = window.setTimeout(stop, WAIT_MS);
  }, 0);
}

/** The key of the element that follows the one with this key in its list, else the one before it; null when alone. */
export function neighbourKey(key: string, item = "li"): string | null {
  const row = keyedElement(key)?.closest(item);
  for (const sibling of [row?.nextElementSibling, row?.previousElementSibling]) {
    const keyed = sibling?.querySelector(`[${FOCUS_KEY}]`);
    if (keyed) return keyed.getAttribute(FOCUS_KEY);
  }
  return null;
}

export const collectionFocusKey = (collectionId: string) => `collection:${collectionId}`;
export const requestFocusKey = (collectionId: string, requestId: string) => `request:${collectionId}:${requestId}`;

/** The collection, and the request when there is one, that a tree row's key names; null for other keys. */
export function treeItemOfFocusKey(key: string): { collectionId: string; requestId: string | null } | null {
  const [kind, collectionId, requestId] = key.split(":");
  if (kind === "collection" && collectionId) return { collectionId, requestId: null };
  if (kind === "request" && collectionId && requestId) return { collectionId, requestId };
  return null;
}
