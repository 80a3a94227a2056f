import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { pressKeysIn } from "./desktop-input";
import type { WebDriverSession } from "./webdriver-client";

const run = promisify(execFile);

/** The program's window, by which the display's keyboard finds it. */
const WINDOW_TITLE = "^Quarn Hub$";

/** Real key presses in the program's window, one combination after another (xdotool's names: "shift+F10"). */
export async function pressKeys(...combinations: string[]): Promise<void> {
  for (const keys of combinations) await pressKeysIn(WINDOW_TITLE, keys);
}

/**
 * Types the text with the display's keyboard into the focused field of the program's window, until
 * the field holds it: xdotool types a character that the keyboard map lacks ("ñ") by mapping a
 * spare key for it, and on a loaded display that key can be read before it is mapped.
 */
export async function typeText(session: WebDriverSession, text: string): Promise<void> {
  // A lone Shift press changes nothing in the page and brings the window the keyboard first.
  await pressKeysIn(WINDOW_TITLE, "shift");
  const before = await session.execute<string>("return document.activeElement.value ?? '';");
  for (let attempt = 0; attempt < 3; attempt += 1) {
    await run("xdotool", ["type", "--delay", "20", text]);
    // The page reads the keys after xdotool has sent them.
    const wanted = JSON.stringify([before + text, text]);
    const took = await session.waitFor<boolean>(`return ${wanted}.includes(document.activeElement.value ?? "");`, 5_000).catch(() => false);
    if (took) return;
    await pressKeysIn(WINDOW_TITLE, "ctrl+a");
    if (before) await run("xdotool", ["type", "--delay", "20", before]);
  }
  throw new Error(`the field did not take the typed text ${JSON.stringify(text)}`);
}

/**
 * The X windows shown now. A GTK popover of the engine opens as a window of its own over the page,
 * while the page's menus and dialogs draw inside the page.
 */
export async function shownWindows(): Promise<Set<string>> {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", ""]).catch(() => ({ stdout: "" }));
  return new Set(stdout.split("\n").filter(Boolean));
}

/** The windows shown now that were not shown in `before`, each with its size, for a failure's message. */
export async function windowsOpenedSince(before: Set<string>): Promise<string[]> {
  const opened = [...(await shownWindows())].filter((window) => !before.has(window));
  return Promise.all(
    opened.map((window) =>
      run("xdotool", ["getwindowgeometry", window]).then(
        ({ stdout }) => stdout.replace(/\s+/g, " ").trim(),
        () => window,
      ),
    ),
  );
}

/**
 * Script lines that set `role` (its role or tag) and `name` (its label, text or title) of what has
 * the focus, and return null when nothing does.
 */
const FOCUSED = `const element = document.activeElement;
  if (!element || element === document.body) return null;
  const role = element.getAttribute("role") || element.tagName.toLowerCase();
  const label = element.labels && element.labels[0] ? element.labels[0].textContent : "";
  const name = (element.getAttribute("aria-label") || label || element.textContent.trim() || element.getAttribute("title") || element.getAttribute("placeholder") || "").trim();`;

/** What has the keyboard focus in the page, or null when only the page's body has it. */
export function focusedElement(session: WebDriverSession): Promise<{ role: string; name: string } | null> {
  return session.execute(`${FOCUSED} return { role, name };`);
}

/** Waits until the focus is on the element with this role (or tag) and name, and gives what has it. */
export function focusReaches(session: WebDriverSession, role: string, name: string | RegExp, timeoutMs = 10_000): Promise<{ role: string; name: string }> {
  const pattern = typeof name === "string" ? `^${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$` : name.source;
  return session
    .waitFor<{ role: string; name: string }>(
      `${FOCUSED}
       return role === ${JSON.stringify(role)} && new RegExp(${JSON.stringify(pattern)}, "u").test(name) ? { role, name } : null;`,
      timeoutMs,
    )
    .catch(async () => {
      const focused = await focusedElement(session);
      const shown = focused ? `${focused.role} "${focused.name}"` : "the page's body";
      throw new Error(`the focus did not reach ${role} "${String(name)}"; it is on ${shown}`);
    });
}

/**
 * Presses Tab (Shift+Tab when `backwards`) until the focus is on the element with this role and
 * name (inside the element that the CSS selector `inside` finds, when given), noting after every
 * press where the focus is; gives the number of presses.
 */
export async function tabTo(
  session: WebDriverSession,
  role: string,
  name: string | RegExp,
  options: { backwards?: boolean; most?: number; inside?: string } = {},
): Promise<number> {
  const most = options.most ?? 40;
  const inside = options.inside ?? "body";
  const matches = (focused: { role: string; name: string } | null) =>
    focused !== null && focused.role === role && (typeof name === "string" ? focused.name === name : name.test(focused.name));
  const passed: string[] = [];
  for (let presses = 1; presses <= most; presses += 1) {
    await pressKeys(options.backwards ? "shift+Tab" : "Tab");
    const focused = await focusedElement(session);
    passed.push(focused ? `${focused.role} "${focused.name}"` : "the page's body");
    if (matches(focused) && (await session.execute<boolean>(`return document.activeElement.closest(${JSON.stringify(inside)}) !== null;`))) return presses;
  }
  throw new Error(`${most} presses of Tab did not reach ${role} "${String(name)}"; the focus went through ${passed.join(", ")}`);
}
