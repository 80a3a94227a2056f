import { joinBytes } from "./byte-size";

/** The body's chunks read to the end, as one array; fails as the standard does on a used body. */
async function joinedBody(response: Response): Promise<Uint8Array> {
  if (response.bodyUsed) throw new TypeError("El cuerpo de la respuesta ya se ha leído");
  if (!response.body) return new Uint8Array(0);
  const reader = response.body.getReader();
  const pieces: Uint8Array[] = [];
  let length = 0;
  for (let read = await reader.read(); !read.done; read = await reader.read()) {
    pieces.push(read.value);
    length += read.value.length;
  }
  return wholeBufferOf(pieces, length) ?? joinBytes(pieces, length);
}

/** The pieces' own buffer when they lie in it one after the other and fill it: no join needed. */
function wholeBufferOf(pieces: readonly Uint8Array[], length: number): Uint8Array | null {
  const first = pieces[0];
  if (!first || first.byteOffset !== 0 || first.buffer.byteLength !== length) return null;
  let offset = 0;
  for (const piece of pieces) {
    if (piece.buffer !== first.buffer || piece.byteOffset !== offset) return null;
    offset += piece.length;
  }
  return new Uint8Array(first.buffer, 0, length);
}

/** The array's own buffer when it spans all of it, else a copy of its bytes. */
function bufferOf(bytes: Uint8Array): ArrayBuffer {
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength && bytes.buffer instanceof ArrayBuffer;
  return whole ? (bytes.buffer as ArrayBuffer) : (bytes.slice().buffer as ArrayBuffer);
}

/**
 * WebKit reads a streamed body into one buffer several times slower than its chunks take to come
 * (about 1.5 s against 0.6 s for 50 MB), so the body readers of a native answer read its chunks and
 * join them once. They keep the standard's behaviour: the body is used afterwards, a second read
 * fails with a TypeError, and text() decodes UTF-8 without a leading byte-order mark.
 */
export function withJoinedBodyReads(response: Response): Response {
  const bytes = () => joinedBody(response);
  const text = async () => new TextDecoder().decode(await bytes());
  Object.defineProperties(response, {
    arrayBuffer: { value: async () => bufferOf(await bytes()) },
    bytes: { value: async () => new Uint8Array(bufferOf(await bytes())) },
    text: { value: text },
    json: { value: async () => JSON.parse(await text()) as unknown },
  });
  return response;
}
