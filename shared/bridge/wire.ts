/**
 * JSON cannot carry byte arrays faithfully or cheaply, so they cross the bridge as {"$bytes": Base64}.
 * encodeWire turns Uint8Array and ArrayBuffer values into that form; decodeWire turns it back into
 * Uint8Array.
 */
const BYTES_KEY = "$bytes";

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let offset = 0; offset < bytes.length; offset += chunk) {
    binary += String.fromCharCode(...bytes.subarray(offset, offset + chunk));
  }
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array {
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

export function decodeWire(text: string): unknown {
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
