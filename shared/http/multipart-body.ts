import type { MultipartPart } from "./send-types";

/** A multipart form written out: its bytes and the content type that names their boundary. */
export interface EncodedMultipart {
  bytes: Uint8Array;
  contentType: string;
}

const BOUNDARY_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/** A boundary of 16 random letters and digits after a fixed prefix, as browsers make them. */
export function randomBoundary(): string {
  const random = crypto.getRandomValues(new Uint8Array(16));
  let suffix = "";
  for (const value of random) suffix += BOUNDARY_ALPHABET[value % BOUNDARY_ALPHABET.length];
  return `----QuarnFormBoundary${suffix}`;
}

/** Every lone CR and lone LF becomes CRLF, as the HTML form encoding does for names and text values. */
function normalizeLineBreaks(text: string): string {
  return text.replace(/\r\n|\r|\n/g, "\r\n");
}

/** A name or file name inside its quotes: the three characters that would end or break the header are percent-escaped. */
function quoted(text: string): string {
  return `"${text.replace(/\n/g, "%0A").replace(/\r/g, "%0D").replace(/"/g, "%22")}"`;
}

/**
 * The form as multipart/form-data, one part per entry in order, the way a browser encodes a form
 * of text fields and files. The page writes it itself: the desktop window's engine cannot read a
 * form that holds file entries back into bytes, and one encoding keeps both engines' wire alike.
 */
export function encodeMultipart(parts: readonly MultipartPart[], boundary: string = randomBoundary()): EncodedMultipart {
  const encoder = new TextEncoder();
  const pieces: Uint8Array[] = [];
  for (const part of parts) {
    const disposition = `Content-Disposition: form-data; name=${quoted(normalizeLineBreaks(part.name))}`;
    if (part.kind === "text") {
      pieces.push(encoder.encode(`--${boundary}\r\n${disposition}\r\n\r\n${normalizeLineBreaks(part.value)}\r\n`));
    } else {
      const head = `--${boundary}\r\n${disposition}; filename=${quoted(part.fileName)}\r\nContent-Type: application/octet-stream\r\n\r\n`;
      pieces.push(encoder.encode(head), part.bytes, encoder.encode("\r\n"));
    }
  }
  pieces.push(encoder.encode(`--${boundary}--\r\n`));

  const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    bytes.set(piece, offset);
    offset += piece.length;
  }
  return { bytes, contentType: `multipart/form-data; boundary=${boundary}` };
}
