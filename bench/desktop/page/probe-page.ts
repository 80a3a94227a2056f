/**
 * Injected at document start into the page of the desktop program and of the bare window by the
 * probe, and into Chromium's page by the bench. It tells the probe when the page's content has been
 * through a rendering update (first paint); in the desktop program it then carries out the bench's
 * commands one by one, and reports each result to the probe. In Chromium it only offers the same
 * send road, for the bench to call.
 */
import { invoke, invokeForBytes } from "@/shared/bridge/invoke";
import { readNativeChunk, readNativeHead } from "@/shared/http/native-head";
import { nativeTransport } from "@/shared/http/native-transport";
import type { DrawnProbe } from "../../browser/tree-probe";
import { runLargeStep, type LargeWorkStep } from "./large-work-road";
import { openCollection, sendUntilPretty, switchAndScroll, type ViewMarks } from "./send-road";
import { askTreeWatch, treeDrawn, watchTreeFromStart } from "./tree-road";

// First of all, before the page's own scripts: a watched opening counts from the navigation's start.
watchTreeFromStart();

/** The bench's commands; each page load carries on with the next one. */
export type ProbeCommand =
  | { kind: "sign-in"; storageKey: string; storedValue: string; path: string; watchTree?: DrawnProbe }
  | { kind: "tree-drawn"; limitMs: number }
  | { kind: "open"; workspaceLabel: string; collection: string; limitMs: number }
  | { kind: "send"; request: string; address: string; limitMs: number }
  | { kind: "views"; marks: ViewMarks; limitMs: number }
  | { kind: "chunk-reads"; url: string; road: ChunkRoad }
  | { kind: "native-read"; url: string }
  | { kind: "large-work"; step: LargeWorkStep; args: unknown[] };

type ChunkRoad = "binary channel" | "page bridge";

interface ProbeHandler {
  postMessage(text: string): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quarnBenchProbe?: ProbeHandler } };
  }
}

window.__quarnBenchRoad = { openCollection, sendUntilPretty, switchAndScroll, askTreeWatch, treeDrawn };
window.__quarnBenchLargeWork = runLargeStep;

function probeHandler(): ProbeHandler | undefined {
  return window.webkit?.messageHandlers?.quarnBenchProbe;
}

function post(message: Record<string, unknown> & { kind: string }): Promise<string> {
  const handler = probeHandler();
  if (!handler) return Promise.reject(new Error("the bench probe is not loaded"));
  return handler.postMessage(JSON.stringify(message));
}

/** The landing page renders into #root; a page without one (the blank page) has its content at once. */
function contentPresent(): boolean {
  if (document.body === null) return false;
  const root = document.getElementById("root");
  return root === null || root.childElementCount > 0;
}

/**
 * Resolves after the first rendering update that included the content: the check runs in an
 * animation-frame callback, and a task queued from there runs once that frame has been rendered.
 */
function contentRendered(): Promise<void> {
  return new Promise((resolve) => {
    const check = () => {
      if (contentPresent()) setTimeout(resolve, 0);
      else requestAnimationFrame(check);
    };
    const start = () => requestAnimationFrame(check);
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
    else start();
  });
}

async function nextCommand(): Promise<ProbeCommand> {
  for (;;) {
    const text = await post({ kind: "next" });
    if (text !== "") return JSON.parse(text) as ProbeCommand;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** The body's chunks read to the end over one road, with nothing else done with them. */
async function readChunks(url: string, road: ChunkRoad): Promise<Record<string, unknown>> {
  const rid = await invoke<number>("plugin:http|fetch", { clientConfig: { method: "GET", url, headers: [], data: null } });
  const head = readNativeHead(await invoke("plugin:http|fetch_send", { rid }));
  const read = road === "binary channel" ? invokeForBytes : invoke;
  const started = performance.now();
  let bytes = 0;
  let reads = 0;
  for (;;) {
    const chunk = readNativeChunk(await read("plugin:http|fetch_read_body", { rid: head.rid }));
    reads += 1;
    if (chunk.done) break;
    bytes += chunk.bytes.length;
  }
  return { ms: performance.now() - started, bytes, reads };
}

/** The native transport and arrayBuffer(): what quarnFetch does with a native answer's body. */
async function nativeRead(url: string): Promise<Record<string, unknown>> {
  const started = performance.now();
  const response = await nativeTransport(url, { method: "GET", headers: new Headers(), body: null });
  const body = await response.arrayBuffer();
  return { ms: performance.now() - started, bytes: body.byteLength, status: response.status };
}

async function carryOut(command: ProbeCommand): Promise<Record<string, unknown>> {
  switch (command.kind) {
    case "sign-in":
      return {};
    case "open":
      await openCollection(command.workspaceLabel, command.collection, command.limitMs);
      return {};
    case "send":
      return { ...(await sendUntilPretty(command.request, command.address, command.limitMs)) };
    case "views":
      return { ...(await switchAndScroll(command.marks, command.limitMs)) };
    case "tree-drawn":
      return { ...(await treeDrawn(command.limitMs)) };
    case "chunk-reads":
      return readChunks(command.url, command.road);
    case "native-read":
      return nativeRead(command.url);
    case "large-work":
      return runLargeStep(command.step, command.args);
  }
}

async function followCommands(): Promise<void> {
  for (;;) {
    const command = await nextCommand();
    if (command.kind === "sign-in") {
      window.localStorage.setItem(command.storageKey, command.storedValue);
      if (command.watchTree) askTreeWatch(command.watchTree);
      await post({ kind: "result", command: command.kind });
      // The next page load asks for the next command; this one must not take it.
      window.location.href = command.path;
      return;
    }
    // A command that fails is reported as its result, and the page takes the next one: the bench
    // fails that road with the reason and gives the others their turn.
    let figures: Record<string, unknown>;
    try {
      figures = await carryOut(command);
    } catch (error) {
      figures = { error: error instanceof Error ? error.message : String(error) };
    }
    await post({ kind: "result", command: command.kind, binaryChannel: window.__QUARN_SHELL_BINARY__ !== undefined, ...figures });
  }
}

async function probe(): Promise<void> {
  await contentRendered();
  await post({ kind: "content-rendered" });
  // Only the desktop program's page bridge can carry the commands out.
  if (window.__QUARN_SHELL_INTERNALS__) await followCommands();
}

if (probeHandler()) {
  probe().catch((error: unknown) => {
    void post({ kind: "note", text: `probe page failed: ${String(error)}` }).catch(() => undefined);
  });
}
