import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShellCall } from "@/app/test/fake-shell";
import { nativeTransport } from "./native-transport";

/** The native client's chunk limit: a chunk of an answer holds at most this many bytes. */
const CHUNK_BYTES = 2 * 1024 * 1024;

/** Bytes that show where they came from: byte i is i mod 251. */
function patterned(length: number, offset = 0): Uint8Array {
  const bytes = new Uint8Array(length);
  for (let index = 0; index < length; index += 1) bytes[index] = (offset + index) % 251;
  return bytes;
}

/** True when the bytes are the pattern from `offset` on; compared here, as a deep equality of megabytes is slow. */
function isPatterned(bytes: Uint8Array | undefined, length: number, offset = 0): boolean {
  if (!bytes || bytes.length !== length) return false;
  for (let index = 0; index < length; index += 1) if (bytes[index] !== (offset + index) % 251) return false;
  return true;
}

/** A chunk as the native client replies it: the bytes, then the flag byte (1 ends the body). */
function chunkReply(bytes: Uint8Array, end = false): Uint8Array {
  const reply = new Uint8Array(bytes.length + 1);
  reply.set(bytes);
  reply[bytes.length] = end ? 1 : 0;
  return reply;
}

/** A body cut into chunks of the native limit, the last one followed by the end. */
function chunksOf(length: number): Uint8Array[] {
  const chunks: Uint8Array[] = [];
  for (let offset = 0; offset < length; offset += CHUNK_BYTES) {
    chunks.push(patterned(Math.min(CHUNK_BYTES, length - offset), offset));
  }
  return chunks;
}

const READ = "plugin:http|fetch_read_body";
const CANCEL = "plugin:http|fetch_cancel_body";

const roads = [
  { road: "the binary channel", binaryChannel: true },
  { road: "the page bridge as Base64, without the web-process extension", binaryChannel: false },
];

let shell: ReturnType<typeof installFakeShell> | null = null;
afterEach(() => shell?.uninstall());

/**
 * A native client whose body reads answer `replies` in turn; a function reply is called (it may
 * throw). The answer's headers are `headers`.
 */
function nativeAnswering(replies: (Uint8Array | (() => Uint8Array))[], binaryChannel: boolean, headers: [string, string][] = []) {
  const pending = [...replies];
  shell = installFakeShell(
    (call: FakeShellCall) => {
      if (call.cmd === "plugin:http|fetch") return 7;
      if (call.cmd === "plugin:http|fetch_send") return { status: 200, statusText: "OK", url: "http://h/", headers, rid: 8 };
      if (call.cmd === READ) {
        const next = pending.shift();
        if (!next) throw new Error("no more chunks");
        return typeof next === "function" ? next() : next;
      }
      return null;
    },
    { binaryChannel },
  );
  return shell;
}

const get = () => nativeTransport("http://h/", { method: "GET", headers: new Headers(), body: null });

const lengthKnown = [
  { known: "unannounced", announced: false },
  { known: "announced", announced: true },
];

describe.each(roads)("the native body read over $road", ({ binaryChannel }) => {
  describe.each(lengthKnown)("with its length $known", ({ announced }) => {
    it.each([
      ["0 bytes", 0],
      ["1 byte", 1],
      ["exactly one chunk", CHUNK_BYTES],
      ["many chunks", 3 * CHUNK_BYTES + 1],
    ])("hands over a body of %s whole", async (_case, length) => {
      const chunks = chunksOf(length);
      const headers: [string, string][] = announced ? [["content-length", String(length)]] : [];
      const fake = nativeAnswering([...chunks.map((chunk) => chunkReply(chunk)), chunkReply(new Uint8Array(0), true)], binaryChannel, headers);

      const body = new Uint8Array(await (await get()).arrayBuffer());

      expect(body.length).toBe(length);
      expect(isPatterned(body, length)).toBe(true);
      const reads = fake.calls.filter((call) => call.cmd === READ);
      expect(reads).toHaveLength(chunks.length + 1);
      expect(fake.binaryCalls.filter((call) => call.cmd === READ)).toHaveLength(binaryChannel ? reads.length : 0);
    });
  });

  it("puts the chunks of a body of announced length one after the other into one buffer", async () => {
    const length = 2 * CHUNK_BYTES + 5;
    nativeAnswering([...chunksOf(length).map((chunk) => chunkReply(chunk)), chunkReply(new Uint8Array(0), true)], binaryChannel, [
      ["content-length", String(length)],
    ]);
    const reader = (await get()).body!.getReader();
    const pieces: Uint8Array[] = [];
    for (let read = await reader.read(); !read.done; read = await reader.read()) pieces.push(read.value);

    expect(pieces.map((piece) => [piece.buffer.byteLength, piece.byteOffset, piece.length])).toEqual([
      [length, 0, CHUNK_BYTES],
      [length, CHUNK_BYTES, CHUNK_BYTES],
      [length, 2 * CHUNK_BYTES, 5],
    ]);
    expect(new Set(pieces.map((piece) => piece.buffer)).size).toBe(1);
  });

  it.each([
    ["longer than announced", [["content-length", "4"]]],
    ["in a content encoding the client decodes", [["content-length", "4"], ["content-encoding", "gzip"]]],
    ["announced with a length that is no number", [["content-length", "4, 4"]]],
  ] as [string, [string, string][]][])("reads a body %s whole", async (_case, headers) => {
    nativeAnswering([chunkReply(patterned(3)), chunkReply(patterned(6, 3)), chunkReply(new Uint8Array(0), true)], binaryChannel, headers);
    expect(isPatterned(new Uint8Array(await (await get()).arrayBuffer()), 9)).toBe(true);
  });

  it("stops reading and frees the body when the reader cancels mid-way", async () => {
    const fake = nativeAnswering([chunkReply(patterned(CHUNK_BYTES)), chunkReply(patterned(CHUNK_BYTES)), chunkReply(new Uint8Array(0), true)], binaryChannel);
    const reader = (await get()).body!.getReader();

    const first = await reader.read();
    await reader.cancel();

    expect(isPatterned(first.value, CHUNK_BYTES)).toBe(true);
    expect(fake.calls.at(-1)).toEqual({ cmd: CANCEL, args: { rid: 8 } });
    expect(fake.calls.filter((call) => call.cmd === READ).length).toBeLessThanOrEqual(2);
  });

  it("fails the body with the refusal of a read and frees it", async () => {
    const refusal = "Command plugin:http|fetch_read_body not allowed by ACL";
    const fake = nativeAnswering(
      [
        chunkReply(patterned(10)),
        () => {
          throw new Error(refusal);
        },
      ],
      binaryChannel,
    );

    await expect((await get()).arrayBuffer()).rejects.toBe(refusal);
    expect(fake.calls.at(-1)).toEqual({ cmd: CANCEL, args: { rid: 8 } });
  });
});

describe("the body readers of a native answer", () => {
  const utf8 = (text: string) => new TextEncoder().encode(text);
  const answering = (...pieces: Uint8Array[]) =>
    nativeAnswering([...pieces.map((piece) => chunkReply(piece)), chunkReply(new Uint8Array(0), true)], true);

  it.each([
    ["arrayBuffer", async (response: Response) => new TextDecoder().decode(await response.arrayBuffer())],
    ["bytes", async (response: Response) => new TextDecoder().decode(await response.bytes())],
    ["text", (response: Response) => response.text()],
    ["json", async (response: Response) => JSON.stringify(await response.json())],
  ] as const)("%s() reads the whole body once, and a second read fails", async (_name, read) => {
    answering(utf8('{"a":'), utf8('"ñ"}'));
    const response = await get();
    expect(await read(response)).toBe('{"a":"ñ"}');
    expect(response.bodyUsed).toBe(true);
    await expect(read(response)).rejects.toThrow(TypeError);
  });

  it("text() drops a leading byte-order mark and replaces invalid bytes", async () => {
    answering(new Uint8Array([0xef, 0xbb, 0xbf, 0x61]), new Uint8Array([0xff, 0x62]));
    expect(await (await get()).text()).toBe("a\ufffdb");
  });

  it("arrayBuffer() of a body in one chunk holds only the body's bytes", async () => {
    answering(patterned(5));
    expect(new Uint8Array(await (await get()).arrayBuffer())).toEqual(patterned(5));
  });
});

describe("the native request over the binary channel", () => {
  it("sends fetch and its send over the page bridge and only the body reads over the binary channel", async () => {
    const fake = nativeAnswering([chunkReply(patterned(3)), chunkReply(new Uint8Array(0), true)], true);
    await (await get()).arrayBuffer();
    expect(fake.binaryCalls.map((call) => call.cmd)).toEqual([READ, READ]);
    expect(fake.calls.map((call) => call.cmd)).toEqual(["plugin:http|fetch", "plugin:http|fetch_send", READ, READ]);
  });
});
