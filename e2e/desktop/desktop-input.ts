import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

/** The first shown window whose title matches the pattern (an xdotool regular expression), or "". */
function shownWindow(titlePattern: string): Promise<string> {
  return run("xdotool", ["search", "--onlyvisible", "--name", titlePattern]).then(
    ({ stdout }) => stdout.trim().split("\n")[0] ?? "",
    () => "",
  );
}

/** The titles of every shown window, for a failure's message. */
async function shownTitles(): Promise<string> {
  const windows = await run("xdotool", ["search", "--onlyvisible", "--name", "."]).then(({ stdout }) => stdout.trim().split("\n"), () => []);
  const titles = await Promise.all(windows.map((window) => run("xdotool", ["getwindowname", window]).then(({ stdout }) => stdout.trim(), () => "?")));
  return titles.map((title) => JSON.stringify(title)).join(", ");
}

/** Waits for a shown window whose title matches the pattern and focuses it once it has settled for `settleMs`. */
async function focusedWindow(titlePattern: string, what: string, timeoutMs: number, settleMs = 500): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const window = await shownWindow(titlePattern);
    if (window) {
      // A dialog's entry has the focus once it shows; the first keys may be lost while it maps.
      await new Promise((resolve) => setTimeout(resolve, settleMs));
      await run("xdotool", ["windowfocus", "--sync", window]);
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
  await run("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
  await run("xdotool", ["type", "--delay", "5", path]);
  await run("xdotool", ["key", "Return"]);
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
    await run("xdotool", ["key", "--clearmodifiers", "ctrl+l", "ctrl+a"]);
    await run("xdotool", ["type", "--delay", "5", path]);
    await run("xdotool", ["key", "Return"]);
    if (await closedWithin(titlePattern, 3_000)) return;
  }
  const shown = await shownTitles();
  // A chooser left open is modal and would take every later click in the window.
  await run("xdotool", ["key", "Escape"]);
  throw new Error(`the file chooser "${titlePattern}" did not take ${path}; shown: ${shown}`);
}

async function closedWithin(titlePattern: string, timeoutMs: number): Promise<boolean> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (!(await shownWindow(titlePattern))) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

/** Presses a key combination (xdotool's names, "ctrl+s") in the shown window whose title matches the pattern. */
export async function pressKeysIn(titlePattern: string, keys: string): Promise<void> {
  await focusedWindow(titlePattern, "window", 10_000, 0);
  await run("xdotool", ["key", "--clearmodifiers", keys]);
}

/** A real mouse click at this point of the window, which sits at the display's origin and fills it. */
export async function clickAt(x: number, y: number): Promise<void> {
  await run("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y)), "click", "1"]);
}
