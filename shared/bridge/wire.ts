/**
 * JSON cannot carry byte arrays faithfully or cheaply, so they cross the bridge as {"$bytes": Base64}.
 * encodeWire turns Uint8Array and ArrayBuffer values into that form; decodeWire turns it back into
 * Uint8Array.
 */
const BYTES_KEY = "$bytes";
// A reply that is nothing but one byte array, as the native side writes it (no spaces, no escapes).
const BYTES_REPLY_PREFIX = `{"${BYTES_KEY}":"`;
const BYTES_REPLY_SUFFIX = '"}';

interface Uint8ArrayWithBase64 {
  fromBase64?: (text: string) => Uint8Array;
}

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let offset = 0; offset < bytes.length; offset += chunk) {
    binary += String.fromCharCode(...bytes.subarray(offset, offset + chunk));
  }
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array {
  // The engine's own decoder is several times faster than atob and a copy loop; older engines and
  // jsdom lack it.
  const fromBase64 = (Uint8Array as Uint8ArrayWithBase64).fromBase64;
  if (fromBase64) return fromBase64.call(Uint8Array, text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

export function encodeWire(value: unknown): string {
  return JSON.stringify(value, (_key, entry: unknown) => {
    if (entry instanceof Uint8Array) return { [BYTES_KEY]: bytesToBase64(entry) };
    if (entry instanceof ArrayBuffer) return { [BYTES_KEY]: bytesToBase64(new Uint8Array(entry)) };
    return entry;
  });
}

/**
 * Body chunks arrive as a reply that is a single byte array; a full parse would copy a megabyte
 * string and walk it twice, so its Base64 is cut out and decoded directly. Anything else, or Base64
 * the decoder refuses, takes the general path, which gives the usual result or error.
 */
function decodeBytesReply(text: string): Uint8Array | null {
  if (!text.startsWith(BYTES_REPLY_PREFIX) || !text.endsWith(BYTES_REPLY_SUFFIX)) return null;
  const end = text.length - BYTES_REPLY_SUFFIX.length;
  if (end < BYTES_REPLY_PREFIX.length || text.indexOf('"', BYTES_REPLY_PREFIX.length) !== end) return null;
  try {
    return base64ToBytes(text.slice(BYTES_REPLY_PREFIX.length, end));
  } catch {
    return null;
  }
}

export function decodeWire(text: string): unknown {
  const bytes = decodeBytesReply(text);
  if (bytes) return bytes;
  return JSON.parse(text, (_key, entry: unknown) => {
    if (entry !== null && typeof entry === "object" && !Array.isArray(entry)) {
      const record = entry as Record<string, unknown>;
      const keys = Object.keys(record);
      if (keys.length === 1 && keys[0] === BYTES_KEY && typeof record[BYTES_KEY] === "string") {
        return base64ToBytes(record[BYTES_KEY]);
      }
    }
    return entry;
  });
}
