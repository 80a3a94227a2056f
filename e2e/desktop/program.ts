import { inject } from "vitest";
import { WebDriverSession } from "./webdriver-client";

/** Starts the program under test through WebKitWebDriver; `extraArgs` follow its own option (links, for instance). */
export function startProgram(extraArgs: string[] = []): Promise<WebDriverSession> {
  return WebDriverSession.start(inject("driverUrl"), inject("desktopBinary"), ["--automation", ...extraArgs], inject("backendProxy"));
}
