/**
 * The few W3C WebDriver calls the desktop tests need, spoken directly to WebKitWebDriver over HTTP.
 */
export interface WindowRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

interface WebDriverAnswer<T> {
  value: T & { error?: string; message?: string };
}

export class WebDriverSession {
  private constructor(
    private readonly driverUrl: string,
    readonly sessionId: string,
  ) {}

  /** Starts the program with these arguments; its web view's http traffic goes through `httpProxy` ("host:port"). */
  static async start(driverUrl: string, binary: string, args: string[], httpProxy: string): Promise<WebDriverSession> {
    const answer = await call<{ sessionId: string }>(driverUrl, "POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary, args }, proxy: { proxyType: "manual", httpProxy } },
      },
    });
    return new WebDriverSession(driverUrl, answer.sessionId);
  }

  title(): Promise<string> {
    return this.command<string>("GET", "/title");
  }

  url(): Promise<string> {
    return this.command<string>("GET", "/url");
  }

  windowRect(): Promise<WindowRect> {
    return this.command<WindowRect>("GET", "/window/rect");
  }

  /** A PNG of the window's page as it is drawn now. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.command<string>("GET", "/screenshot"), "base64");
  }

  /** Runs an async script; the script calls arguments[arguments.length - 1] with its result. */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command<T>("POST", "/execute/async", { script, args });
  }

  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command<T>("POST", "/execute/sync", { script, args });
  }

  /** Polls a script until it returns a truthy value or the time is up. */
  async waitFor<T>(script: string, timeoutMs = 15_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.execute<T>(script);
      if (value) return value;
      if (Date.now() > deadline) {
        const shown = await this.execute<string>("return document.body ? document.body.innerText : '';").catch(() => "");
        throw new Error(`timed out waiting for: ${script}\n--- the page shows:\n${shown.slice(0, 1500)}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }

  /** The text of the page's open alert, confirmation or prompt dialog. */
  alertText(): Promise<string> {
    return this.command<string>("GET", "/alert/text");
  }

  async acceptAlert(): Promise<void> {
    await this.command("POST", "/alert/accept", {});
  }

  async dismissAlert(): Promise<void> {
    await this.command("POST", "/alert/dismiss", {});
  }

  /** Polls until the page shows a dialog of its own and gives its text. */
  async waitForAlert(timeoutMs = 10_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        return await this.alertText();
      } catch (error) {
        if (Date.now() > deadline) throw error;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
  }

  /** The WebDriver reference of the first element that matches the CSS selector. */
  async findElement(css: string): Promise<string> {
    const found = await this.command<Record<string, string>>("POST", "/element", { using: "css selector", value: css });
    const reference = Object.values(found)[0];
    if (!reference) throw new Error(`WebDriver found no element reference for ${css}`);
    return reference;
  }

  /** Types into the element; for a file field, the text is the path of the file it chooses. */
  async sendKeys(element: string, text: string): Promise<void> {
    await this.command("POST", `/element/${element}/value`, { text });
  }

  async end(): Promise<void> {
    await call(this.driverUrl, "DELETE", `/session/${this.sessionId}`).catch(() => undefined);
  }

  private command<T>(method: string, path: string, body?: unknown): Promise<T> {
    return call<T>(this.driverUrl, method, `/session/${this.sessionId}${path}`, body);
  }
}

/** No single WebDriver call waits longer: a page that stopped answering fails the test instead of hanging it. */
const CALL_LIMIT_MS = 120_000;

async function call<T>(driverUrl: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${driverUrl}${path}`, {
    method,
    signal: AbortSignal.timeout(CALL_LIMIT_MS),
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as WebDriverAnswer<T>;
  if (!response.ok || answer.value?.error) {
    throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error ?? response.status} ${answer.value?.message ?? ""}`);
  }
  return answer.value;
}
