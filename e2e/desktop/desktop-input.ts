import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { inWaylandSession } from "./session-kind";

const run = promisify(execFile);

/**
 * A user's input as the session's own tools give it: xdotool under Xvfb; under Wayland, where no
 * X tool reaches a window, the compositor's pointer (swaymsg) and a virtual keyboard (wtype).
 * Key combinations use xdotool's names ("ctrl+s", "Return").
 */
interface SessionInput {
  /** The first shown window whose title matches the pattern, or "". */
  shownWindow(titlePattern: string): Promise<string>;
  /** The titles of every shown window. */
  shownTitles(): Promise<string[]>;
  focus(window: string): Promise<void>;
  keys(keys: string): Promise<void>;
  type(text: string, delayMs: number): Promise<void>;
  /** A real click at this point of the screen. */
  click(x: number, y: number): Promise<void>;
}

const x11: SessionInput = {
  shownWindow: (titlePattern) =>
    run("xdotool", ["search", "--onlyvisible", "--name", titlePattern]).then(
      ({ stdout }) => stdout.trim().split("\n")[0] ?? "",
      () => "",
    ),
  async shownTitles() {
    const windows = await run("xdotool", ["search", "--onlyvisible", "--name", "."]).then(({ stdout }) => stdout.trim().split("\n"), () => []);
    return Promise.all(windows.map((window) => run("xdotool", ["getwindowname", window]).then(({ stdout }) => stdout.trim(), () => "?")));
  },
  focus: async (window) => void (await run("xdotool", ["windowfocus", "--sync", window])),
  keys: async (keys) => void (await run("xdotool", ["key", "--clearmodifiers", ...keys.split(" ")])),
  type: async (text, delayMs) => void (await run("xdotool", ["type", "--delay", String(delayMs), text])),
  click: async (x, y) => void (await run("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y)), "click", "1"])),
};

interface SwayNode {
  id: number;
  name?: string | null;
  visible?: boolean;
  nodes?: SwayNode[];
  floating_nodes?: SwayNode[];
}

async function swayWindows(): Promise<{ id: number; name: string }[]> {
  const { stdout } = await run("swaymsg", ["-t", "get_tree", "--raw"]);
  const windows: { id: number; name: string }[] = [];
  const visit = (node: SwayNode) => {
    const children = [...(node.nodes ?? []), ...(node.floating_nodes ?? [])];
    if (children.length === 0 && node.visible && node.name) windows.push({ id: node.id, name: node.name });
    children.forEach(visit);
  };
  visit(JSON.parse(stdout) as SwayNode);
  return windows;
}

const waylandModifiers: Record<string, string> = { ctrl: "ctrl", shift: "shift", alt: "alt", super: "logo" };

/** wtype's arguments for one xdotool combination: modifiers held around the key. */
function wtypeCombination(combination: string): string[] {
  const parts = combination.split("+");
  const key = parts.pop() ?? "";
  const modifiers = parts.map((part) => waylandModifiers[part.toLowerCase()] ?? part);
  return [...modifiers.flatMap((modifier) => ["-M", modifier]), "-k", key, ...modifiers.flatMap((modifier) => ["-m", modifier])];
}

const wayland: SessionInput = {
  async shownWindow(titlePattern) {
    const pattern = new RegExp(titlePattern);
    const found = (await swayWindows().catch(() => [])).find((window) => pattern.test(window.name));
    return found ? String(found.id) : "";
  },
  shownTitles: async () => (await swayWindows().catch(() => [])).map((window) => window.name),
  focus: async (window) => void (await run("swaymsg", [`[con_id=${window}]`, "focus"])),
  keys: async (keys) => void (await run("wtype", keys.split(" ").flatMap(wtypeCombination))),
  type: async (text, delayMs) => void (await run("wtype", ["-d", String(delayMs), "--", text])),
  async click(x, y) {
    await run("swaymsg", ["seat", "-", "cursor", "set", String(Math.round(x)), String(Math.round(y))]);
    await run("swaymsg", ["seat", "-", "cursor", "press", "button1"]);
    await run("swaymsg", ["seat", "-", "cursor", "release", "button1"]);
  },
};

const input = inWaylandSession ? wayland : x11;

/**
 * False in the headless Wayland session: its compositor has no pointer device, so a press there is
 * made with the keyboard on the focused control.
 */
export const pointerReachesWindows = !inWaylandSession;

/** The titles of every shown window, for a failure's message. */
async function shownTitles(): Promise<string> {
  return (await input.shownTitles()).map((title) => JSON.stringify(title)).join(", ");
}

/** Waits for a shown window whose title matches the pattern and focuses it once it has settled for `settleMs`. */
async function focusedWindow(titlePattern: string, what: string, timeoutMs: number, settleMs = 500): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const window = await input.shownWindow(titlePattern);
    if (window) {
      // A dialog's entry has the focus once it shows; the first keys may be lost while it maps.
      await new Promise((resolve) => setTimeout(resolve, settleMs));
      await input.focus(window);
      return;
    }
    if (Date.now() > deadline) throw new Error(`no ${what} "${titlePattern}" opened within ${timeoutMs} ms; shown: ${await shownTitles()}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/**
 * Answers the program's native save dialog titled `title` with `path`, as a user would: types the
 * whole path into its name field and presses Enter. Fails when no such dialog opens in time.
 */
export async function answerSaveDialog(title: string, path: string, timeoutMs = 30_000): Promise<void> {
  await focusedWindow(`^${title}$`, "save dialog", timeoutMs);
  await input.keys("ctrl+a");
  await input.type(path, 5);
  await input.keys("Return");
}

/**
 * Answers a file chooser for opening a file whose title matches the pattern with `path`, as a
 * user would: opens its location field, types the whole path and presses Enter.
 */
export async function answerOpenDialog(titlePattern: string, path: string, timeoutMs = 30_000): Promise<void> {
  // Keys can be lost while the chooser maps, and its location field may take an Enter for its
  // completion: the path is typed afresh until the chooser closes.
  for (let attempt = 0; attempt < 3; attempt += 1) {
    await focusedWindow(titlePattern, "file chooser", timeoutMs);
    await input.keys("ctrl+l ctrl+a");
    await input.type(path, 5);
    await input.keys("Return");
    if (await closedWithin(titlePattern, 3_000)) return;
  }
  const shown = await shownTitles();
  // A chooser left open is modal and would take every later click in the window.
  await input.keys("Escape");
  throw new Error(`the file chooser "${titlePattern}" did not take ${path}; shown: ${shown}`);
}

async function closedWithin(titlePattern: string, timeoutMs: number): Promise<boolean> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (!(await input.shownWindow(titlePattern))) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

/** Presses a key combination (xdotool's names, "ctrl+s") in the shown window whose title matches the pattern. */
export async function pressKeysIn(titlePattern: string, keys: string): Promise<void> {
  await focusedWindow(titlePattern, "window", 10_000, 0);
  await input.keys(keys);
}

/** Asks the compositor to close the shown window whose title matches the pattern, as its close button does. */
export async function closeWindowFromCompositor(titlePattern: string): Promise<void> {
  const window = await input.shownWindow(titlePattern);
  if (!window) throw new Error(`no window "${titlePattern}" to close; shown: ${await shownTitles()}`);
  await run("swaymsg", [`[con_id=${window}]`, "kill"]);
}

/** Presses a key combination in whatever window has the keyboard focus. */
export async function pressKeys(keys: string): Promise<void> {
  await input.keys(keys);
}

/** Types this text with real key presses into whatever has the keyboard focus. */
export async function typeText(text: string, delayMs = 20): Promise<void> {
  await input.type(text, delayMs);
}

/** A real mouse click at this point of the window, which sits at the screen's origin and fills it. */
export async function clickAt(x: number, y: number): Promise<void> {
  await input.click(x, y);
}
