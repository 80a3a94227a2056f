import type { Locator, Page } from "@playwright/test";
import { FIND_SCRIPT, poll, timedOut, type JourneyDriver, type KeyCombination, type Target } from "./driver";

// A bound for a loaded machine with 2 cores; a journey waits on states, not on this time.
const WAIT_MS = 45_000;

/**
 * The journeys' driver over a Playwright page in Chromium: the page's own script finds the target,
 * which is marked so that Playwright's real mouse and keyboard act on exactly that element.
 */
export class ChromiumDriver implements JourneyDriver {
  readonly engine = "chromium";
  private marks = 0;

  constructor(
    private readonly page: Page,
    private readonly siteUrl: string,
  ) {}

  async open(path: string): Promise<void> {
    await this.page.goto(`${this.siteUrl}${path}`);
    await this.waitFor("return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0;");
  }

  async storeAndOpen(key: string, value: string, path: string): Promise<void> {
    if (!this.page.url().startsWith(this.siteUrl)) await this.open("/");
    await this.evaluate("localStorage.setItem(args[0], args[1]);", [key, value]);
    await this.open(path);
  }

  async click(target: Target): Promise<void> {
    await (await this.locate(target)).click();
  }

  async fill(target: Target, text: string): Promise<void> {
    await (await this.locate(target)).fill(text);
  }

  async select(target: Target, value: string): Promise<void> {
    await (await this.locate(target)).selectOption(value);
  }

  async press(keys: KeyCombination, focus?: Target): Promise<void> {
    if (focus) await (await this.locate(focus)).focus();
    await this.page.keyboard.press(keys);
  }

  async chooseFile(trigger: Target, path: string): Promise<void> {
    const chooser = this.page.waitForEvent("filechooser");
    await this.click(trigger);
    await (await chooser).setFiles(path);
  }

  evaluate<T>(body: string, args: unknown[] = []): Promise<T> {
    return this.page.evaluate(
      ([source, values]) => {
        const AsyncFunction = Object.getPrototypeOf(async () => undefined).constructor as new (...parameters: string[]) => (values: unknown[]) => Promise<T>;
        return new AsyncFunction("args", source)(values);
      },
      [`${FIND_SCRIPT}\n${body}`, args] as const,
    );
  }

  waitFor<T>(body: string, args: unknown[] = [], timeoutMs = WAIT_MS): Promise<T> {
    return poll(() => this.evaluate<T>(body, args), timeoutMs, () => timedOut(this, body));
  }

  /** Waits until the target shows and is enabled, and gives a locator of exactly that element. */
  private async locate(target: Target): Promise<Locator> {
    this.marks += 1;
    const mark = String(this.marks);
    await this.waitFor(
      `const element = find(args[0]);
       if (!element || element.disabled) return false;
       element.setAttribute("data-journey-target", args[1]);
       return true;`,
      [target, mark],
    );
    return this.page.locator(`[data-journey-target="${mark}"]`);
  }
}
