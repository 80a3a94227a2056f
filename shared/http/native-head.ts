/** The answer of "plugin:http|fetch_send". */
export interface NativeResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  /** The body's resource id. */
  rid: number;
}

function fail(what: string): never {
  throw new Error(`Respuesta inválida del cliente HTTP nativo: ${what}`);
}

function isPair(value: unknown): value is [string, string] {
  return Array.isArray(value) && value.length === 2 && typeof value[0] === "string" && typeof value[1] === "string";
}

export function readNativeHead(reply: unknown): NativeResponseHead {
  if (reply === null || typeof reply !== "object") fail("se esperaba un objeto");
  const head = reply as Record<string, unknown>;
  if (typeof head.status !== "number" || !Number.isInteger(head.status)) fail("status");
  if (typeof head.rid !== "number") fail("rid");
  const headers = head.headers ?? [];
  if (!Array.isArray(headers) || !headers.every(isPair)) fail("headers");
  return {
    status: head.status,
    statusText: typeof head.statusText === "string" ? head.statusText : "",
    url: typeof head.url === "string" ? head.url : "",
    headers,
    rid: head.rid,
  };
}

/**
 * A chunk of "plugin:http|fetch_read_body": bytes followed by a flag byte. The flag 1 ends the body,
 * and bytes that come with it are not part of the body.
 */
export function readNativeChunk(reply: unknown): { bytes: Uint8Array; done: boolean } {
  let chunk: Uint8Array;
  if (reply instanceof Uint8Array) chunk = reply;
  else if (Array.isArray(reply) && reply.every((byte) => Number.isInteger(byte) && byte >= 0 && byte <= 255)) {
    chunk = Uint8Array.from(reply as number[]);
  } else fail("fragmento del cuerpo");
  if (chunk.length === 0) fail("fragmento del cuerpo vacío");
  const done = chunk[chunk.length - 1] === 1;
  return { bytes: done ? new Uint8Array(0) : chunk.subarray(0, chunk.length - 1), done };
}
