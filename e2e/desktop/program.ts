import { execFileSync } from "node:child_process";
import { inject } from "vitest";
import { WebDriverSession } from "./webdriver-client";

/** The program's application id on the session bus: one running program holds it. */
const APPLICATION_ID = "com.velkinstudio.quarnhub";

function applicationIsRunning(): boolean {
  const bus = ["--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus"];
  const answer = execFileSync("gdbus", ["call", ...bus, "--method", "org.freedesktop.DBus.NameHasOwner", APPLICATION_ID], {
    encoding: "utf8",
  });
  return answer.includes("true");
}

/** Starts the program under test through WebKitWebDriver; `extraArgs` follow its own option (links, for instance). */
export function startProgram(extraArgs: string[] = []): Promise<WebDriverSession> {
  return WebDriverSession.start(inject("driverUrl"), inject("desktopBinary"), ["--automation", ...extraArgs], inject("backendProxy"));
}

/**
 * Ends the session and waits until the program has left the session bus: a program started while
 * the last one still runs would hand its links to that one and end at once.
 */
export async function stopProgram(session: WebDriverSession | undefined): Promise<void> {
  await session?.end();
  const deadline = Date.now() + 15_000;
  while (applicationIsRunning() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 100));
}
