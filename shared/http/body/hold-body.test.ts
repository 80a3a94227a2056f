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
});
