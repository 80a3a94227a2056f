/**
 * One pass over a JSON text's UTF-8 bytes that accepts exactly what `JSON.parse` accepts and notes
 * where each value starts, so that a tree view can list any container's entries by parsing only
 * those entries: building the whole value of a large answer costs far more than reading it.
 *
 * The bytes of a structural character are the character itself, and UTF-8 never hides an ASCII byte
 * inside a multi-byte sequence, so the structure read from the bytes is the structure of the decoded
 * text; bytes above 0x7f are accepted only inside strings, as `JSON.parse` accepts their characters
 * only there.
 */

/**
 * The values in document order. A leaf takes one slot: the offset of its first byte. A container
 * takes three: the offset of its bracket, the slot just past its last member, and its member count
 * (keys counted as often as they occur). An object's member is its key's slot (the offset of the
 * key's opening quote) followed by its value's.
 */
export interface JsonTape {
  bytes: Uint8Array;
  slots: Uint32Array;
  /** UTF-16 code units of the decoded text; null where the bytes are no well-formed UTF-8. */
  textLength: number | null;
}

export const CONTAINER_SLOTS = 3;

const TAB = 0x09;
const LINE_FEED = 0x0a;
const CARRIAGE_RETURN = 0x0d;
const SPACE = 0x20;
const QUOTE = 0x22;
const PLUS = 0x2b;
const COMMA = 0x2c;
const MINUS = 0x2d;
const DOT = 0x2e;
const DIGIT_ZERO = 0x30;
const DIGIT_NINE = 0x39;
const COLON = 0x3a;
const OPEN_BRACKET = 0x5b;
const BACKSLASH = 0x5c;
const CLOSE_BRACKET = 0x5d;
const LOWER_E = 0x65;
const UPPER_E = 0x45;
const LOWER_U = 0x75;
export const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;

/**
 * Bytes that end a run of plain string bytes: the quote, the backslash, the control characters,
 * and the bytes that start or continue a multi-byte sequence, which are checked as UTF-8.
 */
const STRING_STOPS = new Uint8Array(256);
for (let byte = 0; byte < SPACE; byte += 1) STRING_STOPS[byte] = 1;
for (let byte = 0x80; byte < 0x100; byte += 1) STRING_STOPS[byte] = 1;
STRING_STOPS[QUOTE] = 1;
STRING_STOPS[BACKSLASH] = 1;

/** 1 for a character that may follow a backslash, 2 for `u`, which four hexadecimal digits follow. */
const ESCAPES = new Uint8Array(256);
for (const character of '"\\/bfnrt') ESCAPES[character.charCodeAt(0)] = 1;
ESCAPES[LOWER_U] = 2;

const HEX_DIGITS = new Uint8Array(256);
for (const character of "0123456789abcdefABCDEF") HEX_DIGITS[character.charCodeAt(0)] = 1;

const FAILED = -1;

function isWhitespace(byte: number): boolean {
  return byte === SPACE || byte === LINE_FEED || byte === CARRIAGE_RETURN || byte === TAB;
}

function skipWhitespace(bytes: Uint8Array, at: number): number {
  let index = at;
  while (index < bytes.length && isWhitespace(bytes[index]!)) index += 1;
  return index;
}

/** What a scan learns of the text that the bytes decode to. */
export class Utf8Tally {
  /** How many UTF-16 code units fewer the text has than the bytes: n − 1 for a sequence of n bytes, 2 for one of four. */
  unitsBelowBytes = 0;
  /** False once a byte sequence is met that the decoder would replace with U+FFFD. */
  wellFormed = true;
}

const isContinuation = (byte: number | undefined) => byte !== undefined && byte >= 0x80 && byte <= 0xbf;
const isWithin = (byte: number | undefined, low: number, high: number) => byte !== undefined && byte >= low && byte <= high;

/** The length of the well-formed UTF-8 sequence that starts at `at` with a byte above 0x7f (2 to 4), or 0. */
function sequenceLength(bytes: Uint8Array, at: number): number {
  const lead = bytes[at]!;
  if (lead >= 0xc2 && lead <= 0xdf) return isContinuation(bytes[at + 1]) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    // No overlong forms, and no surrogates.
    const second = isWithin(bytes[at + 1], lead === 0xe0 ? 0xa0 : 0x80, lead === 0xed ? 0x9f : 0xbf);
    return second && isContinuation(bytes[at + 2]) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    // No overlong forms, and nothing above U+10FFFF.
    const second = isWithin(bytes[at + 1], lead === 0xf0 ? 0x90 : 0x80, lead === 0xf4 ? 0x8f : 0xbf);
    return second && isContinuation(bytes[at + 2]) && isContinuation(bytes[at + 3]) ? 4 : 0;
  }
  return 0;
}

/** A tally for the ends found again in bytes already scanned, which tell nothing new. */
const UNUSED_TALLY = new Utf8Tally();

/** The offset just past the string whose opening quote is at `at`, or FAILED; its other characters go into the tally. */
function stringEnd(bytes: Uint8Array, at: number, tally: Utf8Tally = UNUSED_TALLY): number {
  const length = bytes.length;
  let index = at + 1;
  for (;;) {
    while (index < length && STRING_STOPS[bytes[index]!] === 0) index += 1;
    if (index >= length) return FAILED;
    const byte = bytes[index]!;
    if (byte === QUOTE) return index + 1;
    if (byte >= 0x80) {
      const sequence = sequenceLength(bytes, index);
      if (sequence === 0) {
        // The decoder puts U+FFFD in its place; the bytes are no longer the text's own.
        tally.wellFormed = false;
        index += 1;
      } else {
        tally.unitsBelowBytes += sequence === 4 ? 2 : sequence - 1;
        index += sequence;
      }
      continue;
    }
    if (byte !== BACKSLASH) return FAILED;
    const escape = index + 1 < length ? ESCAPES[bytes[index + 1]!]! : 0;
    if (escape === 0) return FAILED;
    if (escape === 2) {
      if (index + 6 > length) return FAILED;
      if (!HEX_DIGITS[bytes[index + 2]!] || !HEX_DIGITS[bytes[index + 3]!] || !HEX_DIGITS[bytes[index + 4]!] || !HEX_DIGITS[bytes[index + 5]!]) {
        return FAILED;
      }
      index += 6;
    } else index += 2;
  }
}

function isDigit(byte: number): boolean {
  return byte >= DIGIT_ZERO && byte <= DIGIT_NINE;
}

function digitsEnd(bytes: Uint8Array, at: number): number {
  let index = at;
  while (index < bytes.length && isDigit(bytes[index]!)) index += 1;
  return index;
}

/** The offset just past the number that starts at `at`, or FAILED. */
function numberEnd(bytes: Uint8Array, at: number): number {
  let index = at;
  if (bytes[index] === MINUS) index += 1;
  if (index >= bytes.length) return FAILED;
  if (bytes[index] === DIGIT_ZERO) index += 1;
  else if (isDigit(bytes[index]!)) index = digitsEnd(bytes, index + 1);
  else return FAILED;
  if (bytes[index] === DOT) {
    const fraction = digitsEnd(bytes, index + 1);
    if (fraction === index + 1) return FAILED;
    index = fraction;
  }
  if (bytes[index] === LOWER_E || bytes[index] === UPPER_E) {
    index += 1;
    if (bytes[index] === PLUS || bytes[index] === MINUS) index += 1;
    const exponent = digitsEnd(bytes, index);
    if (exponent === index) return FAILED;
    index = exponent;
  }
  return index;
}

const LITERALS = ["true", "false", "null"].map((word) => Uint8Array.from(word, (character) => character.charCodeAt(0)));

function literalEnd(bytes: Uint8Array, at: number): number {
  const first = bytes[at];
  for (const literal of LITERALS) {
    if (literal[0] !== first) continue;
    if (at + literal.length > bytes.length) return FAILED;
    for (let index = 1; index < literal.length; index += 1) if (bytes[at + index] !== literal[index]) return FAILED;
    return at + literal.length;
  }
  return FAILED;
}

/** The offset just past the leaf value that starts at `at`, or FAILED. */
export function leafEnd(bytes: Uint8Array, at: number, tally: Utf8Tally = UNUSED_TALLY): number {
  const byte = bytes[at]!;
  if (byte === QUOTE) return stringEnd(bytes, at, tally);
  if (byte === MINUS || isDigit(byte)) return numberEnd(bytes, at);
  return literalEnd(bytes, at);
}

/** Where the value of the member whose key starts at `at` starts, past the colon; or FAILED. */
function memberValueStart(bytes: Uint8Array, at: number, tally: Utf8Tally): number {
  if (bytes[at] !== QUOTE) return FAILED;
  const keyEnd = stringEnd(bytes, at, tally);
  if (keyEnd === FAILED) return FAILED;
  const colon = skipWhitespace(bytes, keyEnd);
  return bytes[colon] === COLON ? skipWhitespace(bytes, colon + 1) : FAILED;
}

function grown(slots: Uint32Array, needed: number): Uint32Array {
  if (needed <= slots.length) return slots;
  const larger = new Uint32Array(Math.max(needed, slots.length * 2));
  larger.set(slots);
  return larger;
}

function grownStack(stack: Int32Array): Int32Array {
  const larger = new Int32Array(stack.length * 2);
  larger.set(stack);
  return larger;
}

/** The slots in use, copied out where the spare room would cost more than the copy. */
function fitted(slots: Uint32Array, used: number): Uint32Array {
  return slots.length - used > used >>> 2 ? slots.slice(0, used) : slots.subarray(0, used);
}

/** A first guess of the slots a text needs: a value every eight bytes, as typical answers have. */
const firstCapacity = (byteLength: number) => Math.max(64, byteLength >>> 3);

/**
 * The tape of the JSON text in `bytes` (UTF-8, no byte-order mark), or null where `JSON.parse` would
 * throw on the decoded text, a blank one included. Bytes outside strings are ASCII in any text it
 * accepts, so checking the strings as UTF-8 tells whether the bytes are the text's own.
 */
export function scanJson(bytes: Uint8Array): JsonTape | null {
  const length = bytes.length;
  let slots: Uint32Array = new Uint32Array(firstCapacity(length));
  let used = 0;
  // The slots of the open containers, innermost last.
  let open: Int32Array = new Int32Array(64);
  let depth = 0;
  let index = skipWhitespace(bytes, 0);
  // Whether an object's member starts here rather than a value alone.
  let keyFirst = false;
  const tally = new Utf8Tally();

  for (;;) {
    if (used + CONTAINER_SLOTS + 1 > slots.length) slots = grown(slots, used + CONTAINER_SLOTS + 1);
    if (keyFirst) {
      slots[used] = index;
      used += 1;
      index = memberValueStart(bytes, index, tally);
      if (index === FAILED) return null;
    }
    // A value starts here.
    if (index >= length) return null;
    const first = bytes[index]!;
    if (first === OPEN_BRACKET || first === OPEN_BRACE) {
      if (depth === open.length) open = grownStack(open);
      open[depth] = used;
      depth += 1;
      slots[used] = index;
      slots[used + 2] = 0;
      used += CONTAINER_SLOTS;
      index = skipWhitespace(bytes, index + 1);
      const close = first === OPEN_BRACE ? CLOSE_BRACE : CLOSE_BRACKET;
      if (index < length && bytes[index] === close) {
        depth -= 1;
        slots[used - 2] = used;
        index += 1;
      } else {
        slots[used - 1] = 1;
        keyFirst = first === OPEN_BRACE;
        continue;
      }
    } else {
      slots[used] = index;
      used += 1;
      index = leafEnd(bytes, index, tally);
      if (index === FAILED) return null;
    }

    // A value has ended: close the containers it ends, until another value starts.
    for (;;) {
      index = skipWhitespace(bytes, index);
      if (depth === 0) {
        if (index !== length) return null;
        return { bytes, slots: fitted(slots, used), textLength: tally.wellFormed ? length - tally.unitsBelowBytes : null };
      }
      const container = open[depth - 1]!;
      const isObject = bytes[slots[container]!] === OPEN_BRACE;
      const byte = bytes[index];
      if (byte === COMMA) {
        slots[container + 2] = slots[container + 2]! + 1;
        index = skipWhitespace(bytes, index + 1);
        keyFirst = isObject;
        break;
      }
      if (byte !== (isObject ? CLOSE_BRACE : CLOSE_BRACKET)) return null;
      slots[container + 1] = used;
      depth -= 1;
      index += 1;
    }
  }
}
