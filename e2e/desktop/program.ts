import { execFileSync } from "node:child_process";
import { inject } from "vitest";
import { createCollection, createRequest, signUpWithWorkspace } from "../browser/harness/seed";
import { rememberedSessionText } from "../browser/harness/session";
import { clickButton } from "./page-actions";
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

/**
 * Starts the program signed in as a new user whose workspace holds one collection of GET requests,
 * with the workspace and that collection open.
 */
export async function startWithCollection(collection: string, requests: { name: string; url: string }[]): Promise<WebDriverSession> {
  const workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  const collectionId = await createCollection(workspace, { name: collection });
  for (const request of requests) await createRequest(workspace, collectionId, { ...request, method: "GET" });
  const session = await startProgram();
  await session.waitFor("return document.readyState === 'complete'");
  await session.execute(`localStorage.setItem("quarnhub-auth", arguments[0]); location.href = "app://localhost/workspace";`, [
    rememberedSessionText(workspace.session),
  ]);
  await clickButton(session, `Abrir ${workspace.workspaceLabel}`);
  await clickButton(session, collection, "Colecciones");
  return session;
}
