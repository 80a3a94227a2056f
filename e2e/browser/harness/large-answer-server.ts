import { createHash } from "node:crypto";
import { createServer, type IncomingMessage, type Server } from "node:http";

/** One large answer the end-to-end tests send for, made once and served as it is. */
export interface LargeAnswer {
  name: string;
  path: string;
  contentType: string;
  bytes: Buffer;
}

/** A JSON array of records just over `size` bytes, every record told apart by its number. */
export function jsonOfAbout(size: number): Buffer {
  const records: string[] = [];
  let length = 1;
  for (let index = 0; length < size; index += 1) {
    const record = JSON.stringify({ id: index, name: `registro ${index}`, active: index % 3 === 0, tags: ["a", "b"], score: index / 4 });
    records.push(record);
    length += record.length + 1;
  }
  return Buffer.from(`[${records.join(",")}]`);
}

/** Bytes of every value, not UTF-8: byte i is (i × 7 + i >> 8) mod 256, so a lost or moved chunk shows. */
function binaryOf(size: number): Buffer {
  const bytes = Buffer.alloc(size);
  for (let index = 0; index < size; index += 1) bytes[index] = (index * 7 + (index >> 8)) & 0xff;
  return bytes;
}

const MB = 1000 * 1000;

/** The three answers of the large-answer tests: 1.5 MB and 50 MB of JSON, 5 MB of binary. */
export function largeAnswers(): LargeAnswer[] {
  return [
    { name: "JSON de 1,5 MB", path: "/json-1-5", contentType: "application/json", bytes: jsonOfAbout(1.5 * MB) },
    { name: "JSON de 50 MB", path: "/json-50", contentType: "application/json", bytes: jsonOfAbout(50 * MB) },
    { name: "Binario de 5 MB", path: "/binary-5", contentType: "application/octet-stream", bytes: binaryOf(5 * MB) },
  ];
}

/** Numbers that a double cannot hold, as the JSON tree must draw them. */
export const NUMBERS_AS_WRITTEN = {
  body: '{"big":12345678901234567890,"huge":1e400,"negzero":-0,"tiny":1e-400,"neg":-12345678901234567890}',
  drawn: ["big: 12345678901234567890", "huge: 1e400", "negzero: -0", "tiny: 1e-400", "neg: -12345678901234567890"],
};

/** Characters of the one string of `longStringAnswer`. */
export const LONG_STRING_LENGTH = 20 * MB;

/** The answers of the JSON tree's tests: numbers beyond a double, and one string of 20 MB on a single line. */
export function treeAnswers(): { numbers: LargeAnswer; longString: LargeAnswer } {
  return {
    numbers: { name: "Números", path: "/numbers", contentType: "application/json", bytes: Buffer.from(NUMBERS_AS_WRITTEN.body) },
    longString: {
      name: "Cadena de 20 MB",
      path: "/string-20",
      contentType: "application/json",
      bytes: Buffer.concat([Buffer.from('["'), Buffer.alloc(LONG_STRING_LENGTH, "s"), Buffer.from('"]')]),
    },
  };
}

/** The SHA-256 of a text's UTF-8 bytes or of bytes, in hexadecimal. */
export function sha256Of(data: string | Uint8Array): string {
  return createHash("sha256").update(data).digest("hex");
}

/** What the raw view shows, copies and saves: the body decoded as UTF-8, as the Fetch standard's text(). */
export function rawViewText(answer: LargeAnswer): string {
  return new TextDecoder().decode(answer.bytes);
}

/** The path that answers nothing: the connection is held until `dropHeld`, then cut. */
const HELD_PATH = "/held";

export interface LargeAnswerServer {
  server: Server;
  url(answer: LargeAnswer): string;
  /** The address of a request held open until `dropHeld`. */
  heldUrl: string;
  /** Cuts every held connection without an answer: the send fails. */
  dropHeld(): void;
}

/** A loopback server of the answers, open to any origin (the browser tests' site is another one). */
export async function startLargeAnswerServer(answers: readonly LargeAnswer[]): Promise<LargeAnswerServer> {
  const held: IncomingMessage[] = [];
  const server = createServer((request, response) => {
    if (request.url === HELD_PATH) {
      held.push(request);
      return;
    }
    const answer = answers.find((candidate) => candidate.path === request.url);
    if (!answer) {
      response.writeHead(404, { "Access-Control-Allow-Origin": "*" }).end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": answer.contentType,
      "Content-Length": String(answer.bytes.length),
      "Access-Control-Allow-Origin": "*",
    });
    response.end(answer.bytes);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", () => resolve()));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    server,
    url: (answer) => `http://127.0.0.1:${port}${answer.path}`,
    heldUrl: `http://127.0.0.1:${port}${HELD_PATH}`,
    dropHeld: () => {
      for (const request of held.splice(0)) request.socket.destroy();
    },
  };
}
