/** Bodies announced larger than this are read in chunks and joined, never allocated up front. */
export const ANNOUNCED_BODY_LIMIT_BYTES = 512 * 1024 * 1024;

/**
 * The body's length as the answer announces it, when its bytes arrive as they were sent: not for
 * HEAD, not when the client decodes a content encoding, not when the length is missing or unsound.
 */
export function announcedBodyLength(method: string, headers: Headers): number | null {
  if (method === "HEAD" || headers.has("content-encoding")) return null;
  const length = Number(headers.get("content-length") ?? Number.NaN);
  return Number.isSafeInteger(length) && length > 0 && length <= ANNOUNCED_BODY_LIMIT_BYTES ? length : null;
}

/**
 * One buffer for a body of announced length, filled chunk by chunk: over the binary channel each
 * chunk is written straight into the room left, so the whole body ends up in one array without a
 * join. Each chunk's bytes are handed on as the view of where they lie. A body that turns out longer
 * than announced goes on in chunks of its own.
 */
export class NativeBodyBuffer {
  private buffer: Uint8Array | null;
  private filled = 0;

  constructor(length: number) {
    try {
      this.buffer = new Uint8Array(length);
    } catch {
      this.buffer = null; // no memory for it: chunks of their own
    }
  }

  /** Where the next chunk may be written, with its end flag; undefined once the buffer is given up. */
  room(): Uint8Array | undefined {
    return this.usable() ? this.buffer!.subarray(this.filled) : undefined;
  }

  /** The chunk's bytes as they lie in the buffer, copied there when they came elsewhere and fit. */
  place(bytes: Uint8Array): Uint8Array {
    const buffer = this.buffer;
    if (!buffer || !this.usable()) return bytes;
    const start = this.filled;
    if (bytes.buffer !== buffer.buffer || bytes.byteOffset !== buffer.byteOffset + start) {
      if (bytes.length > buffer.length - start) {
        this.buffer = null;
        return bytes;
      }
      buffer.set(bytes, start);
    }
    this.filled += bytes.length;
    return buffer.subarray(start, this.filled);
  }

  // A consumer may have transferred the buffer away with one of its chunks.
  private usable(): boolean {
    return this.buffer !== null && this.buffer.buffer.byteLength > 0;
  }
}
