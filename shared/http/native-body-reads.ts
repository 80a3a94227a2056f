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
  return joinBytes(pieces, length);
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
