import { createHash } from "node:crypto";

/** A stored request's limit on its body. */
export const LARGE_BODY_BYTES = 10 * 1024 * 1024;

/**
 * The text of a large body: numbered lines (a lost, doubled or moved piece changes the checksum)
 * with letters beyond ASCII (a body re-encoded on the way changes its byte count). Self-contained,
 * so that the page makes the same text from this function's source instead of receiving megabytes.
 */
export function largeBodyText(bytes: number): string {
  const lines: string[] = [];
  let size = 0;
  for (let index = 0; ; index += 1) {
    const line = `línea ${String(index).padStart(7, "0")}: cuerpo grande, añadido con € y {llaves}\n`;
    const lineBytes = new TextEncoder().encode(line).length;
    if (size + lineBytes > bytes) break;
    lines.push(line);
    size += lineBytes;
  }
  return lines.join("");
}

/** The byte count and SHA-256 of a text's UTF-8, or of bytes received. */
export function bodyDigest(body: string | Buffer): { bytes: number; sha256: string } {
  const buffer = typeof body === "string" ? Buffer.from(body, "utf8") : body;
  return { bytes: buffer.length, sha256: createHash("sha256").update(buffer).digest("hex") };
}
