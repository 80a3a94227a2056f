/**
 * Injected at document start by the probe into the page of both programs. It tells the probe when
 * the page's content has been through a rendering update, and in the desktop program it can then
 * read a large answer through the pages' own quarnFetch.
 */
import { bytesToBase64, decodeWire } from "@/shared/bridge/wire";
import { readNativeChunk } from "@/shared/http/native-head";
import { quarnFetch } from "@/shared/http/quarn-fetch";

interface ProbeConfig {
  fetchUrl?: string;
  runs?: number;
  /** When set, the page-side costs are taken apart for an answer of this size. */
  pageCostBytes?: number;
}

type ProbeMessage =
  | { kind: "config" }
  | { kind: "content-rendered" }
  | { kind: "transfer-start" }
  | ({ kind: "transfer-done"; durationMs: number; pageMs: number; chars: number; status: number; native: boolean } & BridgeTally)
  | ({ kind: "page-costs" } & PageCosts)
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
      chars: snapshot.body.textLength,
      status: snapshot.status,
      native: snapshot.usedNativeTransport,
      ...tally,
    });
  }
}

/** Page-side costs of one large read, taken apart with no bridge involved. */
interface PageCosts {
  chunks: number;
  chunkBytes: number;
  decodeWireMs: number;
  fromBase64Ms: number | null;
  /** The chunks as a response body, read as quarnFetch reads it, and by the engine's text(). */
  streamReadMs: number;
  streamTextMs: number;
  textDecoderMs: number;
  /** arrayBuffer() of a response whose bytes are already whole in the page. */
  wholeBodyBytesMs: number;
  /** The web view's own fetch of the same URL read as text. */
  ownFetchMs: number | null;
}

function timed(work: () => void): number {
  const started = performance.now();
  work();
  return performance.now() - started;
}

async function timedAsync(work: () => Promise<unknown>): Promise<number> {
  const started = performance.now();
  await work();
  return performance.now() - started;
}

function streamOf(chunks: readonly Uint8Array[]): ReadableStream<Uint8Array> {
  let next = 0;
  return new ReadableStream<Uint8Array>({
    pull(controller) {
      const chunk = chunks[next];
      next += 1;
      if (chunk) controller.enqueue(chunk);
      else controller.close();
    },
  });
}

/**
 * Repeats, in the page alone, what the transport and quarnFetch do with a large answer: decoding
 * every reply text, then reading the stream of chunks as text. Also times the floors that no
 * bridge can go below: the engine's own decoders, a response whose bytes are already in the page,
 * and the web view's own fetch of the same URL.
 */
async function measurePageCosts(totalBytes: number, chunkBytes: number, url: string | undefined): Promise<PageCosts> {
  const chunks = Math.ceil(totalBytes / chunkBytes);
  // A body chunk as the shell sends it: the bytes, then the flag byte 0.
  const bytes = new Uint8Array(chunkBytes + 1).map((_, index) => (index < chunkBytes ? 0x61 + (index % 26) : 0));
  const base64 = bytesToBase64(bytes);
  const reply = JSON.stringify({ $bytes: base64 });
  const decoded: Uint8Array[] = [];
  const decodeWireMs = timed(() => {
    for (let index = 0; index < chunks; index += 1) decoded.push(readNativeChunk(decodeWire(reply)).bytes);
  });
  const fromBase64 = (Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
  const fromBase64Ms = fromBase64
    ? timed(() => {
        for (let index = 0; index < chunks; index += 1) fromBase64(base64);
      })
    : null;
  const streamReadMs = await timedAsync(async () => new TextDecoder().decode(await new Response(streamOf(decoded)).arrayBuffer()));
  const streamTextMs = await timedAsync(() => new Response(streamOf(decoded)).text());
  const whole = new Uint8Array(decoded.reduce((sum, chunk) => sum + chunk.length, 0));
  let offset = 0;
  for (const chunk of decoded) {
    whole.set(chunk, offset);
    offset += chunk.length;
  }
  const textDecoderMs = timed(() => new TextDecoder().decode(whole));
  const wholeBodyBytesMs = await timedAsync(() => new Response(whole).arrayBuffer());
  const ownFetchMs = url ? await timedAsync(async () => (await fetch(url)).text()) : null;
  return { chunks, chunkBytes, decodeWireMs, fromBase64Ms, streamReadMs, streamTextMs, textDecoderMs, wholeBodyBytesMs, ownFetchMs };
}

async function probe(): Promise<void> {
  await contentRendered();
  await post({ kind: "content-rendered" });
  const config = JSON.parse(await post({ kind: "config" })) as ProbeConfig;
  await readLargeAnswers(config);
  if (config.pageCostBytes) {
    await post({ kind: "page-costs", ...(await measurePageCosts(config.pageCostBytes, 1 << 20, config.fetchUrl)) });
  }
}

probe().catch((error: unknown) => {
  void post({ kind: "note", text: `probe page failed: ${String(error)}` }).catch(() => undefined);
});
