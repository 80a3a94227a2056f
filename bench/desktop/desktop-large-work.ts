/**
 * The large team's roads in the desktop window: the steps run in its page through the probe's
 * commands; the paste, the key and the save dialog come from the display's real input (the
 * clipboard held by xclip, keys from xdotool), as a user gives them.
 */
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { basename, dirname } from "node:path";
import { answerSaveDialog, pressKeys, pressKeysIn, typeText } from "../../e2e/desktop/desktop-input";
import { rememberedSessionText } from "../../e2e/browser/harness/session";
import type { SeededWorkspace } from "../../e2e/browser/harness/seed";
import { STEP_LIMIT_MS, type LargeWorkEngine } from "../browser/large-work";
import type { DrawnProbe } from "../browser/tree-probe";
import type { TreeFigures } from "./page/tree-road";
import { command } from "./probe-channel";
import { treeMemory, type Launched } from "./processes";

const SESSION_KEY = "quarnhub-auth";
const WINDOW_TITLE = "^Quarn Hub$";
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Holds `text` on the display's clipboard until stopped, as a program the user copied from does. */
async function holdClipboard(text: string): Promise<ChildProcess> {
  const owner = spawn("xclip", ["-selection", "clipboard", "-quiet"], { stdio: ["pipe", "ignore", "ignore"] });
  owner.stdin!.end(text);
  // xclip takes the selection once it has read its whole input.
  await new Promise<void>((resolve, reject) => {
    owner.stdin!.once("finish", () => resolve());
    owner.once("error", reject);
  });
  await sleep(500);
  if (owner.exitCode !== null) throw new Error(`bench: xclip ended (status ${owner.exitCode}) before the paste`);
  return owner;
}

/** Waits until the save's temporary file stands beside the target, and gives when; null when the save ended before it was seen. */
async function writeBegun(target: string): Promise<number | null> {
  const prefix = `.${basename(target)}.`;
  const deadline = Date.now() + STEP_LIMIT_MS;
  for (;;) {
    if (readdirSync(dirname(target)).some((name) => name.startsWith(prefix))) return Date.now();
    if (existsSync(target)) return null;
    if (Date.now() > deadline) throw new Error(`bench: no save of ${target} began within ${STEP_LIMIT_MS} ms`);
    await sleep(5);
  }
}

/** The engine over the launched program; `stop` lets go of the clipboard it holds. */
export function desktopEngine(program: Launched, openTree: (workspace: SeededWorkspace, probe: DrawnProbe) => Promise<TreeFigures>): LargeWorkEngine & { stop(): void } {
  let clipboard: ChildProcess | null = null;
  const letGo = () => {
    if (clipboard && clipboard.exitCode === null) clipboard.kill("SIGTERM");
    clipboard = null;
  };
  return {
    name: "desktop",
    async load(path, session, workspaceId) {
      await command(program, { kind: "sign-in", storageKey: SESSION_KEY, storedValue: rememberedSessionText(session, workspaceId), path: `app://localhost${path}` }, STEP_LIMIT_MS);
    },
    step: (name, ...args) => command(program, { kind: "large-work", step: name, args }, STEP_LIMIT_MS + 10_000),
    opening: openTree,
    async paste(text) {
      letGo();
      clipboard = await holdClipboard(text);
      await pressKeysIn(WINDOW_TITLE, "ctrl+a");
      await pressKeys("ctrl+v");
    },
    key: (text) => typeText(text, 0),
    async save(path) {
      await answerSaveDialog("Guardar respuesta", path, STEP_LIMIT_MS);
      return writeBegun(path);
    },
    memoryMb: () => treeMemory(program.child.pid!).reduce((sum, entry) => sum + entry.pssKib, 0) / 1024,
    stop: letGo,
  };
}

