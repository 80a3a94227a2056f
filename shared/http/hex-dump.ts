import { utf8Bytes } from "./byte-size";

export const HEX_BYTES_PER_LINE = 16;
const HEX_COLUMN_WIDTH = 47;

function hexByte(byte: number): string {
  return byte.toString(16).padStart(2, "0");
}

/** The line of the dump that starts at byte `lineIndex` × 16, so a viewer can draw only what shows. */
export function hexDumpLine(bytes: Uint8Array, lineIndex: number): string {
  const start = lineIndex * HEX_BYTES_PER_LINE;
  const line = bytes.subarray(start, Math.min(start + HEX_BYTES_PER_LINE, bytes.length));
  const hex: string[] = [];
  let characters = "";
  for (const byte of line) {
    hex.push(hexByte(byte));
    characters += byte >= 32 && byte <= 126 ? String.fromCharCode(byte) : ".";
  }
  return `${start.toString(16).padStart(8, "0")}  ${hex.join(" ").padEnd(HEX_COLUMN_WIDTH, " ")}  |${characters}|`;
}

export function hexLineCount(bytes: Uint8Array): number {
  return Math.ceil(bytes.length / HEX_BYTES_PER_LINE);
}

const HEX_DIGITS = Array.from("0123456789abcdef", (digit) => digit.charCodeAt(0));
const SPACE = 0x20;
const BAR = 0x7c;
const DOT = 0x2e;
const LINE_BREAK = 0x0a;
/** Offset, two spaces, the hex column, two spaces, the characters between bars. */
const FULL_LINE_LENGTH = 8 + 2 + HEX_COLUMN_WIDTH + 2 + 1 + HEX_BYTES_PER_LINE + 1;

/**
 * The bytes, 16 a line: offset, hexadecimal bytes, printable characters; as `hexDumpLine` writes each
 * line, written straight into ASCII bytes, since a dump of megabytes has tens of millions of
 * characters that line by line strings took seconds to build.
 */
export function hexDumpBytes(bytes: Uint8Array): string {
  const lineCount = hexLineCount(bytes);
  if (lineCount === 0) return "";
  const out = new Uint8Array(lineCount * (FULL_LINE_LENGTH + 1) - 1);
  let at = 0;
  for (let line = 0; line < lineCount; line += 1) {
    const start = line * HEX_BYTES_PER_LINE;
    const end = Math.min(start + HEX_BYTES_PER_LINE, bytes.length);
    for (let shift = 28; shift >= 0; shift -= 4) out[at++] = HEX_DIGITS[(start >>> shift) & 0xf]!;
    out.fill(SPACE, at, at + 2 + HEX_COLUMN_WIDTH + 2);
    for (let index = start; index < end; index += 1) {
      const column = at + 2 + (index - start) * 3;
      out[column] = HEX_DIGITS[bytes[index]! >> 4]!;
      out[column + 1] = HEX_DIGITS[bytes[index]! & 0xf]!;
    }
    at += 2 + HEX_COLUMN_WIDTH + 2;
    out[at++] = BAR;
    for (let index = start; index < end; index += 1) {
      const byte = bytes[index]!;
      out[at++] = byte >= 32 && byte <= 126 ? byte : DOT;
    }
    out[at++] = BAR;
    if (line < lineCount - 1) out[at++] = LINE_BREAK;
  }
  return new TextDecoder().decode(out.subarray(0, at));
}

/** The text's UTF-8 bytes as `hexDumpBytes` writes them. */
export function hexDump(text: string): string {
  return hexDumpBytes(utf8Bytes(text));
}
