import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

/**
 * Answers the program's native save dialog titled `title` with `path`, as a user would: types the
 * whole path into its name field and presses Enter. Fails when no such dialog opens in time.
 */
export async function answerSaveDialog(title: string, path: string, timeoutMs = 30_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let window = "";
  while (!window) {
    window = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]).then(
      ({ stdout }) => stdout.trim().split("\n")[0] ?? "",
      () => "",
    );
    if (window) break;
    if (Date.now() > deadline) throw new Error(`no save dialog "${title}" opened within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  // Its name field has the focus once it shows; the first keys may be lost while it maps.
  await new Promise((resolve) => setTimeout(resolve, 500));
  await run("xdotool", ["windowfocus", "--sync", window]);
  await run("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
  await run("xdotool", ["type", "--delay", "5", path]);
  await run("xdotool", ["key", "Return"]);
}

/** A real mouse click at this point of the window, which sits at the display's origin and fills it. */
export async function clickAt(x: number, y: number): Promise<void> {
  await run("xdotool", ["mousemove", String(Math.round(x)), String(Math.round(y)), "click", "1"]);
}

/** Gives the keyboard focus to the visible window of the program with this process id. */
export async function focusProgramWindow(pid: number, timeoutMs = 10_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const window = await run("xdotool", ["search", "--onlyvisible", "--pid", String(pid)]).then(
      ({ stdout }) => stdout.trim().split("\n")[0] ?? "",
      () => "",
    );
    if (window) {
      await run("xdotool", ["windowfocus", "--sync", window]);
      return;
    }
    if (Date.now() > deadline) throw new Error(`no visible window of process ${pid} within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/** Presses a key combination in xdotool's spelling ("ctrl+q") on the real keyboard. */
export async function pressKeys(keys: string): Promise<void> {
  await run("xdotool", ["key", "--clearmodifiers", keys]);
}
