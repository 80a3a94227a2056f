import { bytesToBase64 } from "../base64";
import { utf8ByteLength, utf8Bytes } from "../byte-size";
import { hexDump } from "../hex-dump";
import { prettyJsonIfJson, type BodyFormat, type BodyView } from "../response-format";
import { BodyChannel, type BodyEndpoint } from "./body-channel";
import { dumpLineCount, type BodyQuery } from "./body-query";
import { HELD_BODIES_LIMIT, serveBodyWorker, type BodyWorkerScope } from "./body-worker-handler";
import { BODY_GONE } from "./body-worker-protocol";
import { answerOnPage, pageBody } from "./hold-body";

/** The page's channel and the worker's handler, joined by a message channel as a worker would join them. */
function connectWorker() {
  const { port1, port2 } = new MessageChannel();
  serveBodyWorker(port2 as unknown as BodyWorkerScope);
  const channel = new BodyChannel(port1 as unknown as BodyEndpoint);
  return { channel, close: () => port1.close() };
}

let worker: ReturnType<typeof connectWorker>;
beforeEach(() => {
  worker = connectWorker();
});
afterEach(() => worker.close());

let nextId = 1;
async function hold(bytes: Uint8Array) {
  const id = nextId;
  nextId += 1;
  const buffer = bytes.slice().buffer;
  const sizes = await worker.channel.hold(id, buffer);
  return { id, sizes, buffer };
}

const bytesOf = (...values: number[]) => new Uint8Array(values);

const inputs: [string, Uint8Array][] = [
  ["a JSON object", utf8Bytes('{"greeting":"hola","nested":{"a":[1,2,{"b":null}]},"ok":true,"n":-0.5,"__proto__":{"x":1}}')],
  ["a long JSON array", utf8Bytes(JSON.stringify(Array.from({ length: 250 }, (_, index) => ({ index, text: "ñ😀".repeat(index % 3) }))))],
  ["a JSON primitive", utf8Bytes('"solo texto"')],
  ["text that is no JSON", utf8Bytes("hola {mundo")],
  ["blank text", utf8Bytes("  \n ")],
  ["an empty body", new Uint8Array()],
  ["a byte-order mark before JSON", bytesOf(0xef, 0xbb, 0xbf, ...utf8Bytes('{"a":1}'))],
  ["invalid UTF-8", bytesOf(0x68, 0xff, 0xc3, 0x0a)],
  ["non-ASCII text", utf8Bytes("ñandú € 😀 \u2028 \ufffd")],
  ["numbers past a double and a long string", utf8Bytes(`{"nested":{"a":[12345678901234567890,1e400,-0]},"7":["${"s😀".repeat(1_000)}"]}`)],
];

/** The main-thread formatter's text for the view, as the response area copied it before. */
function mainThreadViewText(text: string, view: BodyView, format: BodyFormat): string {
  if (view === "hex") return hexDump(text);
  if (view === "base64") return text === "" ? "" : bytesToBase64(utf8Bytes(text));
  if (view === "pretty" && format === "json") return text.trim() === "" ? "" : prettyJsonIfJson(text, "json");
  return text;
}

const views: BodyView[] = ["pretty", "raw", "preview", "hex", "base64"];
const formats: BodyFormat[] = ["json", "xml", "text"];

describe("the body worker against the main-thread formatter", () => {
  it.each(inputs)("decodes, sizes and writes every view of %s as the page does", async (_name, bytes) => {
    const text = new TextDecoder().decode(bytes);
    const { id, sizes } = await hold(bytes);
    expect(sizes).toEqual({ textLength: text.length, byteLength: utf8ByteLength(text) });

    for (const view of views) {
      for (const format of formats) {
        expect(await worker.channel.query(id, { kind: "view-text", view, format })).toBe(mainThreadViewText(text, view, format));
        const bytes = await worker.channel.query(id, { kind: "view-bytes", view, format });
        expect(new TextDecoder().decode(bytes)).toBe(mainThreadViewText(text, view, format));
      }
    }
    expect(await worker.channel.query(id, { kind: "text", source: "body", end: 5 })).toEqual({ text: text.slice(0, 5), length: text.length });
    const pretty = prettyJsonIfJson(text, "json");
    expect(await worker.channel.query(id, { kind: "text", source: "pretty-json", end: 1e9 })).toEqual({ text: pretty, length: pretty.length });

    for (const columns of [1, 7, 120]) {
      const rows = await worker.channel.query(id, { kind: "text-rows", source: "body", columns, first: 0, count: 1e9 });
      expect(rows.rows.join("")).toBe(text);
      expect(rows.rowCount).toBe(rows.rows.length);
      const prettyRows = await worker.channel.query(id, { kind: "text-rows", source: "pretty-json", columns, first: 1, count: 3 });
      expect(prettyRows).toEqual(answerOnPage(pageBody(text), { kind: "text-rows", source: "pretty-json", columns, first: 1, count: 3 }));
    }

    const byteLength = utf8ByteLength(text);
    const hexLines = await worker.channel.query(id, { kind: "dump-lines", dump: "hex", first: 0, count: dumpLineCount("hex", byteLength) });
    expect(hexLines.lines.join("\n")).toBe(hexDump(text));
    const base64Lines = await worker.channel.query(id, { kind: "dump-lines", dump: "base64", first: 0, count: 1e9 });
    expect(base64Lines.lines.join("")).toBe(mainThreadViewText(text, "base64", "text"));
  });

  it.each(inputs)("answers every query about %s as the page's own copy does", async (_name, bytes) => {
    const text = new TextDecoder().decode(bytes);
    const { id } = await hold(bytes);
    const queries: BodyQuery[] = [
      { kind: "json-root" },
      { kind: "json-entries", path: [], count: 100 },
      { kind: "json-entries", path: ["nested", "a"], count: 2 },
      { kind: "json-entries", path: ["7"], count: 10 },
      { kind: "dump-lines", dump: "hex", first: 1, count: 2 },
      { kind: "text", source: "pretty-json", end: 12 },
      { kind: "document", limit: 5 },
      { kind: "view-text", view: "pretty", format: "json" },
      { kind: "text-rows", source: { leaf: { path: ["7"], key: "0" } }, columns: 7, first: 2, count: 3 },
      { kind: "text", source: { leaf: { path: ["nested", "a"], key: "1" } }, end: 100 },
    ];
    for (const query of queries) {
      expect(await worker.channel.query(id, query)).toEqual(answerOnPage(pageBody(text), query));
    }
  });

  it("lists a page of a parsed container as plain entries with summaries for nested containers", async () => {
    const { id } = await hold(utf8Bytes('{"list":[1,"dos",{"tres":3},[]],"flag":false}'));
    expect(await worker.channel.query(id, { kind: "json-root" })).toEqual({ container: { kind: "object", size: 2 } });
    expect(await worker.channel.query(id, { kind: "json-entries", path: ["list"], count: 3 })).toEqual({
      size: 4,
      entries: [
        { key: "0", value: { kind: "number", text: "1", length: 1 } },
        { key: "1", value: { kind: "string", text: '"dos"', length: 5 } },
        { key: "2", value: { kind: "object", size: 1 } },
      ],
    });
    expect(await worker.channel.query(id, { kind: "json-entries", path: ["flag", "x"], count: 3 })).toEqual({ size: 0, entries: [] });
  });
});

describe("the body worker's protocol", () => {
  it("takes the bytes over without a copy: the page's buffer is detached", async () => {
    const { buffer, sizes } = await hold(utf8Bytes("hola"));
    expect(buffer.byteLength).toBe(0);
    expect(sizes.byteLength).toBe(4);
  });

  it("reads a body handed over as a blob", async () => {
    // The fetch's own blob: jsdom's Blob does not cross a message port.
    const sizes = await worker.channel.hold(nextId, await new Response("[1,2]").blob());
    expect(sizes).toEqual({ textLength: 5, byteLength: 5 });
    expect(await worker.channel.query(nextId, { kind: "json-root" })).toEqual({ container: { kind: "array", size: 2 } });
  });

  it("says when it has started", async () => {
    await expect(worker.channel.ready).resolves.toBeUndefined();
  });

  it("fails a query for a body it never held or was told to release", async () => {
    await expect(worker.channel.query(999_999, { kind: "json-root" })).rejects.toThrow(BODY_GONE);
    const { id } = await hold(utf8Bytes("[1]"));
    worker.channel.release(id);
    await expect(worker.channel.query(id, { kind: "json-root" })).rejects.toThrow(BODY_GONE);
  });

  it("keeps the most recently used bodies only", async () => {
    const held = [];
    for (let index = 0; index < HELD_BODIES_LIMIT; index += 1) held.push(await hold(utf8Bytes(`[${index}]`)));
    // Using the oldest makes the second one the least recently used.
    await worker.channel.query(held[0]!.id, { kind: "json-root" });
    const newest = await hold(utf8Bytes("[9]"));
    await expect(worker.channel.query(held[1]!.id, { kind: "json-root" })).rejects.toThrow(BODY_GONE);
    for (const kept of [held[0]!, ...held.slice(2), newest]) {
      await expect(worker.channel.query(kept.id, { kind: "json-root" })).resolves.toEqual({ container: { kind: "array", size: 1 } });
    }
  });

  it("fails open and later calls once the worker has gone", async () => {
    const { id } = await hold(utf8Bytes("[1]"));
    const open = worker.channel.query(id, { kind: "view-text", view: "raw", format: "text" });
    worker.channel.fail(new Error("gone"));
    await expect(open).rejects.toThrow("gone");
    await expect(worker.channel.query(id, { kind: "json-root" })).rejects.toThrow("gone");
  });
});
