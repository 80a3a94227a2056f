/**
 * What a journey does to the product's window, the same in both engines: Chromium through
 * Playwright's page (e2e/browser) and the desktop program through WebKitWebDriver (e2e/desktop).
 * A journey names elements by CSS and accessible name and reads the page through scripts, so one
 * journey runs unchanged in either window.
 */
export type Engine = "chromium" | "desktop";

/**
 * An element of the page: the `nth` (0 unless given) shown element that matches `css`, inside the
 * element that `within` finds when given, holding an element that `has` finds when given, and
 * whose accessible name (its aria-label, else its label's text, else its own text, trimmed) is
 * `name` when given.
 */
export interface Target {
  css: string;
  name?: string;
  within?: string | Target;
  has?: Target;
  nth?: number;
}

/** Key combinations the journeys press, as Playwright writes them. */
export type KeyCombination = "Control+s" | "Control+Shift+S" | "Control+End" | "Enter";

export interface JourneyDriver {
  readonly engine: Engine;
  /** Loads the product at this path ("/workspace", "/playground") and waits until it has drawn. */
  open(path: string): Promise<void>;
  /** Puts this text into the page's web storage under this key and loads the path afresh. */
  storeAndOpen(key: string, value: string, path: string): Promise<void>;
  /** Clicks the element, waiting until it shows and is enabled. */
  click(target: Target): Promise<void>;
  /** Replaces the text of a text field, password field or text area as typing would. */
  fill(target: Target, text: string): Promise<void>;
  /** Chooses the option with this value, else the one with this text, in a select list. */
  select(target: Target, value: string): Promise<void>;
  /** Presses the combination on the keyboard, with the element focused first when given. */
  press(keys: KeyCombination, focus?: Target): Promise<void>;
  /** Clicks what opens a file chooser and picks the file at this path in the chooser that opens. */
  chooseFile(trigger: Target, path: string): Promise<void>;
  /**
   * Runs a script body in the page as an async function: `args` holds the arguments, `find(target)`
   * gives an element or null, and what the body returns comes back.
   */
  evaluate<T>(body: string, args?: unknown[]): Promise<T>;
  /** Runs the body again and again until it returns a truthy value, which comes back. */
  waitFor<T>(body: string, args?: unknown[], timeoutMs?: number): Promise<T>;
}

/** The page-side finder of a `Target`, defined in front of every script body as `find`. */
export const FIND_SCRIPT = `
const find = (target, root = document) => {
  const within = typeof target.within === "string" ? { css: target.within } : target.within;
  const scope = within ? find(within, root) : root;
  if (!scope) return null;
  const nameOf = (element) => {
    const labelled = element.getAttribute("aria-label");
    if (labelled) return labelled.trim();
    const label = element.labels && element.labels[0];
    return (label ? label.textContent : element.textContent || "").trim();
  };
  const shown = [...scope.querySelectorAll(target.css)].filter(
    (element) =>
      element.getClientRects().length > 0 &&
      (target.name === undefined || nameOf(element) === target.name) &&
      (!target.has || find(target.has, element) !== null),
  );
  return shown[target.nth ?? 0] ?? null;
};`;

/** A script body that gives the centre of the target in the viewport once it shows, is enabled and nothing covers it. */
export const CENTRE_SCRIPT = `
const element = find(args[0]);
if (!element || element.disabled) return null;
element.scrollIntoView({ block: "center", inline: "center" });
const box = element.getBoundingClientRect();
const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
// A notification or a panel lying over the element would take the click.
const hit = document.elementFromPoint(centre.x, centre.y);
return hit && (hit === element || element.contains(hit)) ? centre : null;`;

/** Polls `attempt` every 150 ms until it gives a truthy value; past the time it throws `describe()`'s text. */
export async function poll<T>(attempt: () => Promise<T | undefined | null | false>, timeoutMs: number, describe: () => Promise<string>): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await attempt();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(await describe());
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
}

/** The message of a wait that ran out, with the beginning of what the page shows. */
export async function timedOut(driver: JourneyDriver, what: string): Promise<string> {
  const shown = await driver.evaluate<string>("return document.body ? document.body.innerText : '';").catch(() => "");
  return `timed out waiting for: ${what}\n--- the page shows:\n${shown.slice(0, 1500)}`;
}
