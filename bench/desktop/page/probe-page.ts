/**
 * Injected at document start by the probe into the page of both programs. It tells the probe when
 * the page's content has been through a rendering update, and in the desktop program it can then
 * read a large answer through the pages' own quarnFetch.
 */
import { quarnFetch } from "@/shared/http/quarn-fetch";

interface ProbeConfig {
  fetchUrl?: string;
  runs?: number;
}

type ProbeMessage =
  | { kind: "config" }
  | { kind: "content-rendered" }
  | { kind: "transfer-start" }
  | ({ kind: "transfer-done"; durationMs: number; pageMs: number; chars: number; status: number; native: boolean } & BridgeTally)
  | { kind: "note"; text: string };

interface ProbeHandler {
  postMessage(text: string): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quarnBenchProbe?: ProbeHandler } };
  }
}

function post(message: ProbeMessage): Promise<string> {
  const handler = window.webkit?.messageHandlers?.quarnBenchProbe;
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

/** What crossed the page bridge during one read: calls, reply text and the time spent waiting for replies. */
interface BridgeTally {
  bodyCalls: number;
  replyChars: number;
  waitMs: number;
}

/**
 * Counts the bridge traffic by wrapping the page bridge's post; the wrapper only measures, so the
 * read takes the same path as in the program.
 */
function tallyBridge(): { tally: BridgeTally; restore: () => void } {
  const internals = window.__QUARN_SHELL_INTERNALS__;
  const tally: BridgeTally = { bodyCalls: 0, replyChars: 0, waitMs: 0 };
  if (!internals) return { tally, restore: () => undefined };
  const original = internals.post;
  internals.post = async (text: string) => {
    if (text.includes('"plugin:http|fetch_read_body"')) tally.bodyCalls += 1;
    const started = performance.now();
    const reply = await original.call(internals, text);
    tally.waitMs += performance.now() - started;
    tally.replyChars += reply.length;
    return reply;
  };
  return { tally, restore: () => (internals.post = original) };
}

async function readLargeAnswers(config: ProbeConfig): Promise<void> {
  const url = config.fetchUrl;
  if (!url) return;
  for (let run = 0; run < (config.runs ?? 1); run += 1) {
    await post({ kind: "transfer-start" });
    const { tally, restore } = tallyBridge();
    const started = performance.now();
    const snapshot = await quarnFetch({ method: "GET", url }).finally(restore);
    const pageMs = performance.now() - started;
    await post({
      kind: "transfer-done",
      durationMs: snapshot.durationMs,
      pageMs,
      chars: snapshot.bodyText.length,
      status: snapshot.status,
      native: snapshot.usedNativeTransport,
      ...tally,
    });
  }
}

async function probe(): Promise<void> {
  await contentRendered();
  await post({ kind: "content-rendered" });
  const config = JSON.parse(await post({ kind: "config" })) as ProbeConfig;
  await readLargeAnswers(config);
}

probe().catch((error: unknown) => {
  void post({ kind: "note", text: `probe page failed: ${String(error)}` }).catch(() => undefined);
});
