import { ChannelWorker } from "@/shared/testing/channel-worker";
import { utf8Bytes } from "../byte-size";
import { PAGE_BODY_LIMIT_BYTES } from "./response-body";

/** A worker whose script does not load. */
class BrokenWorker {
  onmessage = null;
  readonly #listeners: (() => void)[] = [];

  constructor() {
    setTimeout(() => this.#listeners.forEach((listener) => listener()), 0);
  }

  postMessage() {
    throw new Error("a broken worker takes no messages");
  }

  addEventListener(_type: string, listener: () => void) {
    this.#listeners.push(listener);
  }

  terminate() {}
}

/** Refuses to transfer the buffers in `pinned`, as WebKit refuses one whose bytes native code reached. */
const pinned = new WeakSet<ArrayBuffer>();
class PinningWorker extends ChannelWorker {
  postMessage(message: unknown, transfer: Transferable[]) {
    if (transfer.some((item) => pinned.has(item as ArrayBuffer))) {
      throw new DOMException("Cannot transfer an ArrayBuffer whose backing store has been accessed", "DataCloneError");
    }
    super.postMessage(message, transfer);
  }
}

/** Takes the "ready" handshake, then refuses every message it is handed. */
class RefusingWorker extends ChannelWorker {
  postMessage(): void {
    throw new DOMException("the engine refuses this message", "DataCloneError");
  }
}

// One digit and one comma per entry: just over the limit.
const ENTRIES = PAGE_BODY_LIMIT_BYTES / 2;
const largeJson = () => JSON.stringify(Array.from({ length: ENTRIES }, (_, index) => index % 10));

async function freshHoldBody() {
  vi.resetModules();
  return import("./hold-body");
}

afterEach(() => vi.unstubAllGlobals());

describe("holdResponseBody", () => {
  it("decodes a small body on the page even where a worker runs", async () => {
    vi.stubGlobal("Worker", ChannelWorker);
    const { holdResponseBody } = await freshHoldBody();
    expect(await holdResponseBody(utf8Bytes("hola ñ").buffer as ArrayBuffer)).toMatchObject({ held: "page", text: "hola ñ", textLength: 6, byteLength: 7 });
  });

  it("hands a large body to the worker, detaching the page's buffer, and answers its queries", async () => {
    vi.stubGlobal("Worker", ChannelWorker);
    const { holdResponseBody, queryBody } = await freshHoldBody();
    const text = largeJson();
    const buffer = utf8Bytes(text).buffer as ArrayBuffer;
    const body = await holdResponseBody(buffer);
    expect(body).toMatchObject({ held: "worker", textLength: text.length, byteLength: text.length });
    expect(buffer.byteLength).toBe(0);
    expect(await queryBody(body, { kind: "json-root" })).toEqual({ container: { kind: "array", size: ENTRIES } });
    expect(await queryBody(body, { kind: "text", source: "body", end: 4 })).toEqual({ text: text.slice(0, 4), length: text.length });
  });

  it("hands a large blob to the worker as it is", async () => {
    vi.stubGlobal("Worker", ChannelWorker);
    const { holdResponseBody, queryBody } = await freshHoldBody();
    const text = largeJson();
    const body = await holdResponseBody(await new Response(text).blob());
    expect(body).toMatchObject({ held: "worker", textLength: text.length });
    expect(await queryBody(body, { kind: "view-text", view: "raw", format: "text" })).toBe(text);
  });

  it.each([
    ["no workers", undefined],
    ["a worker that fails to load", BrokenWorker],
  ])("decodes a large body on the page where there are %s", async (_name, WorkerClass) => {
    vi.stubGlobal("Worker", WorkerClass);
    const { holdResponseBody, queryBody } = await freshHoldBody();
    const text = largeJson();
    const body = await holdResponseBody(utf8Bytes(text).buffer as ArrayBuffer);
    expect(body).toMatchObject({ held: "page", textLength: text.length });
    expect(await queryBody(body, { kind: "text", source: "body", end: 3 })).toEqual({ text: text.slice(0, 3), length: text.length });
  });

  it("hands over a copy, and says so, when the engine will not transfer the page's buffer", async () => {
    vi.stubGlobal("Worker", PinningWorker);
    const { holdResponseBody, queryBody, SLOWER_ROAD_NOTES } = await freshHoldBody();
    const text = largeJson();
    const buffer = utf8Bytes(text).buffer as ArrayBuffer;
    pinned.add(buffer);
    const body = await holdResponseBody(buffer);
    expect(body).toMatchObject({ held: "worker", textLength: text.length, slowerRoad: SLOWER_ROAD_NOTES.copied });
    expect(await queryBody(body, { kind: "json-root" })).toEqual({ container: { kind: "array", size: ENTRIES } });
  });

  it.each([
    ["a buffer", (text: string) => utf8Bytes(text).buffer as ArrayBuffer],
    ["a blob", (text: string) => new Blob([text])],
  ])("decodes %s on the page, and says so, when the worker takes no message at all", async (_name, bytesOf) => {
    vi.stubGlobal("Worker", RefusingWorker);
    const { holdResponseBody, queryBody, SLOWER_ROAD_NOTES } = await freshHoldBody();
    const text = largeJson();
    const body = await holdResponseBody(bytesOf(text));
    expect(body).toMatchObject({ held: "page", textLength: text.length, slowerRoad: SLOWER_ROAD_NOTES.onPage });
    expect(await queryBody(body, { kind: "text", source: "body", end: 3 })).toEqual({ text: text.slice(0, 3), length: text.length });
  });
});
