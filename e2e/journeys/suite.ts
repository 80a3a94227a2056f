import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startEchoServer, type ReceivedRequest } from "../browser/harness/echo-server";
import { signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { rememberedSessionText } from "../browser/harness/session";
import { poll, type JourneyDriver } from "./driver";
import type { JourneyContext } from "./journey";

/** The loopback echo server of a suite, which keeps every request it received. */
export interface RecordingEcho {
  url: string;
  /** The last request whose path (before any query) is this one, waited for. */
  received(path: string): Promise<ReceivedRequest>;
}

/** What the suite's journeys share: one echo server, one signed-in user, one folder for files. */
export interface SuiteContext extends JourneyContext {
  echo: RecordingEcho;
  workspace: SeededWorkspace;
  /** A folder of the suite's own, for the files that journeys choose. */
  files: string;
}

/** A running echo server that keeps every request it received. */
export interface RunningEcho extends RecordingEcho {
  stop(): Promise<void>;
}

export interface RunningSuite {
  context: SuiteContext;
  stop(): Promise<void>;
}

/** Starts a loopback echo server on a free port that keeps every request it receives. */
export async function startRecordingEcho(): Promise<RunningEcho> {
  const requests: ReceivedRequest[] = [];
  const server = await startEchoServer(0, (request) => requests.push(request));
  const address = server.address();
  return {
    url: `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`,
    received: (path) =>
      poll(
        async () => requests.findLast((request) => request.target.split("?")[0] === path),
        15_000,
        async () => `the echo server received nothing at ${path}; it received ${requests.map((request) => request.target).join(", ")}`,
      ),
    stop: async () => {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

/**
 * Starts what every journey needs once per suite: the echo server, a confirmed user with their
 * private workspace, signed in with "Recordarme" in the window.
 */
export async function startSuite(driver: JourneyDriver, apiBaseUrl: string): Promise<RunningSuite> {
  const { stop: stopEcho, ...echo } = await startRecordingEcho();
  const workspace = await signUpWithWorkspace(apiBaseUrl);
  await driver.storeAndOpen("quarnhub-auth", rememberedSessionText(workspace.session), "/workspace");
  const files = mkdtempSync(join(tmpdir(), "quarn-journeys-"));
  return {
    context: { driver, apiBaseUrl, echo, workspace, files },
    stop: async () => {
      await stopEcho();
      rmSync(files, { recursive: true, force: true });
    },
  };
}
