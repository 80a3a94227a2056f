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

/** The bytes, 16 a line: offset, hexadecimal bytes, printable characters. */
export function hexDumpBytes(bytes: Uint8Array): string {
  const lines: string[] = [];
  for (let index = 0; index < hexLineCount(bytes); index += 1) lines.push(hexDumpLine(bytes, index));
  return lines.join("\n");
}

/** The text's UTF-8 bytes as `hexDumpBytes` writes them. */
export function hexDump(text: string): string {
  return hexDumpBytes(utf8Bytes(text));
}
