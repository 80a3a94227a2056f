import { answerOpenDialog, clickAt, pointerReachesWindows, pressKeysIn } from "../desktop/desktop-input";
import type { WebDriverSession } from "../desktop/webdriver-client";
import { CENTRE_SCRIPT, FIND_SCRIPT, poll, timedOut, type JourneyDriver, type KeyCombination, type Target } from "./driver";

// A bound for a loaded machine with 2 cores; a journey waits on states, not on this time.
const WAIT_MS = 45_000;
const ORIGIN = "app://localhost";

/** The title of the program's window, by which the keyboard finds it. */
const WINDOW_TITLE = "^Quarn Hub$";

/** The program's own file chooser, which the form-data rows open. */
const FORM_DATA_CHOOSER = "^Seleccionar archivo para form-data$";

const KEYS: Record<KeyCombination, string> = {
  "Control+s": "ctrl+s",
  "Control+Shift+S": "ctrl+shift+s",
  "Control+End": "ctrl+End",
  Enter: "Return",
};

/**
 * The target's centre once it has stayed put across two frames, as Playwright waits before a click: a
 * line that the page adds above a control a moment after an edit moves it, and a pointer aimed at
 * where it was lands beside it.
 */
const STABLE_CENTRE_SCRIPT = `
const centre = () => { ${CENTRE_SCRIPT} };
const first = centre();
if (!first) return null;
await new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); setTimeout(resolve, 200); });
const second = centre();
return second && second.x === first.x && second.y === first.y ? second : null;`;

/**
 * What the driver needs to run scripts in the window's page: the program's WebDriver session, or the
 * probe of a program started without automation (e2e/desktop/probed-program.ts), which cannot
 * answer a file field's choice.
 */
export type PageScripting = Pick<WebDriverSession, "execute" | "executeAsync" | "waitFor"> &
  Partial<Pick<WebDriverSession, "findElement" | "sendKeys">>;

/**
 * The journeys' driver over the desktop program's WebDriver session or probe. This engine's WebDriver
 * simulates no pointer or keyboard input, so clicks and keys are the display's own (xdotool), as
 * a user's would be, and texts are put into fields as the engine's input events would.
 */
export class DesktopDriver implements JourneyDriver {
  readonly engine = "desktop";

  constructor(private readonly session: PageScripting) {}

  async open(path: string): Promise<void> {
    await this.navigate(`window.__journeyLeaving = true; location.href = ${JSON.stringify(ORIGIN + path)};`);
  }

  async storeAndOpen(key: string, value: string, path: string): Promise<void> {
    await this.navigate(`localStorage.setItem(${JSON.stringify(key)}, ${JSON.stringify(value)});
      window.__journeyLeaving = true; location.href = ${JSON.stringify(ORIGIN + path)};`);
  }

  async click(target: Target): Promise<void> {
    const centre = await this.waitFor<{ x: number; y: number }>(STABLE_CENTRE_SCRIPT, [target]);
    if (pointerReachesWindows) {
      await clickAt(centre.x, centre.y);
      return;
    }
    // No pointer in the headless Wayland session: a control is pressed with the real keyboard once
    // it has the focus, and anything else that takes a click gets the page's own.
    const key = await this.waitFor<string>(
      `const element = find(args[0]);
       if (!element || element.disabled) return false;
       const key = element.matches("button, a[href], summary") ? "Return" : element.matches("input[type=checkbox], input[type=radio]") ? "space" : "";
       if (!key) { element.click(); return "none"; }
       element.focus();
       return document.activeElement === element && key;`,
      [target],
    );
    if (key !== "none") await pressKeysIn(WINDOW_TITLE, key);
  }

  async fill(target: Target, text: string): Promise<void> {
    await this.waitFor(
      `const element = find(args[0]);
       if (!element || element.disabled) return false;
       if (element.isContentEditable) {
         // As Playwright fills an editable element: its whole text selected, then the text inserted.
         element.focus();
         document.getSelection().selectAllChildren(element);
         document.execCommand("insertText", false, args[1]);
         return true;
       }
       const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
       Object.getOwnPropertyDescriptor(prototype, "value").set.call(element, args[1]);
       element.dispatchEvent(new Event("input", { bubbles: true }));
       return true;`,
      [target, text],
    );
  }

  async select(target: Target, value: string): Promise<void> {
    await this.waitFor(
      `const element = find(args[0]);
       // As Playwright's selectOption: the option with this value, else the one with this text.
       const options = element ? [...element.options] : [];
       const option = options.find((candidate) => candidate.value === args[1]) ?? options.find((candidate) => candidate.label === args[1]);
       if (!element || element.disabled || !option) return false;
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(element, option.value);
       element.dispatchEvent(new Event("change", { bubbles: true }));
       return true;`,
      [target, value],
    );
  }

  async press(keys: KeyCombination, focus?: Target): Promise<void> {
    if (focus) await this.waitFor("const element = find(args[0]); if (!element) return false; element.focus(); return document.activeElement === element;", [focus]);
    await pressKeysIn(WINDOW_TITLE, KEYS[keys]);
  }

  async chooseFile(trigger: Target, path: string): Promise<void> {
    const fileField = await this.waitFor<string>(
      `const element = find(args[0]);
       if (!element) return "";
       return element instanceof HTMLInputElement && element.type === "file" ? "field" : "other";`,
      [trigger],
    );
    if (fileField === "field") {
      // A page under automation never gets the engine's chooser for a file field: the engine hands
      // the choice to the WebDriver session, which answers it with the file sent to the field.
      if (!this.session.sendKeys || !this.session.findElement) throw new Error("a file field's choice needs the WebDriver session");
      await this.waitFor("const element = find(args[0]); element.setAttribute('data-journey-file', ''); return true;", [trigger]);
      await this.session.sendKeys(await this.session.findElement("[data-journey-file]"), path);
      await this.evaluate("document.querySelector('[data-journey-file]')?.removeAttribute('data-journey-file');");
      return;
    }
    await this.click(trigger);
    await answerOpenDialog(FORM_DATA_CHOOSER, path);
  }

  async evaluate<T>(body: string, args: unknown[] = []): Promise<T> {
    const outcome = await this.session.executeAsync<{ value?: T; failure?: string }>(
      `const done = arguments[arguments.length - 1];
       const args = arguments[0];
       ${FIND_SCRIPT}
       (async () => { ${body} })().then((value) => done({ value }), (error) => done({ failure: String((error && error.stack) || error) }));`,
      [args],
    );
    if (outcome.failure !== undefined) throw new Error(`the page's script failed: ${outcome.failure}`);
    return outcome.value as T;
  }

  waitFor<T>(body: string, args: unknown[] = [], timeoutMs = WAIT_MS): Promise<T> {
    return poll(() => this.evaluate<T>(body, args), timeoutMs, () => timedOut(this, body));
  }

  /** Runs the script that leaves the page and waits until the next page has drawn. */
  private async navigate(script: string): Promise<void> {
    await this.session.waitFor("return document.readyState === 'complete';");
    await this.session.execute(script);
    const drawn = "return !window.__journeyLeaving && document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0;";
    // While the page is being replaced a script may find no page to run in.
    await poll(() => this.evaluate<boolean>(drawn).catch(() => false), WAIT_MS, () => timedOut(this, "the next page"));
  }
}
