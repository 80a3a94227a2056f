import { CONTAINER_SLOTS, leafEnd, OPEN_BRACE, scanJson, type JsonTape } from "./json-index";
import { leafOf, type JsonContainerSummary, type JsonEntriesPage, type JsonEntry, type JsonLeaf, type JsonTreeSource } from "./json-entries";

const QUOTE = 0x22;
const LOWER_T = 0x74;
const LOWER_F = 0x66;
const LOWER_N = 0x6e;
const OPEN_BRACKET = 0x5b;
const BACKSLASH = 0x5c;
/** Keys up to this length that are plain ASCII are built without the decoder, which costs more per call. */
const SHORT_KEY = 32;
/** The largest array index, as `Object.keys` orders property names: 2^32 − 2. */
const LARGEST_INDEX = 4_294_967_294;

const decoder = new TextDecoder();

/** An object's distinct keys in `Object.keys` order, each with the slot of its last value. */
interface ObjectKeys {
  keys: string[];
  valueSlots: number[];
  valueOf: Map<string, number>;
}

function isArrayIndex(key: string): boolean {
  const length = key.length;
  if (length === 0 || length > 10) return false;
  const first = key.charCodeAt(0);
  if (first === 0x30) return length === 1;
  for (let index = 0; index < length; index += 1) {
    const unit = key.charCodeAt(index);
    if (unit < 0x30 || unit > 0x39) return false;
  }
  return Number(key) <= LARGEST_INDEX;
}

/** The end of `slice(0, count)` over `length` items, with `slice`'s reading of its argument. */
function sliceEnd(length: number, count: number): number {
  const relative = Number.isNaN(count) ? 0 : Math.trunc(count);
  return relative < 0 ? Math.max(length + relative, 0) : Math.min(relative, length);
}

/**
 * A JSON body read through its tape: the answers `jsonContainerSummary` and `jsonEntries` give for
 * the parsed value, parsing only the entries asked for.
 */
export class IndexedJson implements JsonTreeSource {
  readonly #bytes: Uint8Array;
  readonly #slots: Uint32Array;
  readonly #objectKeys = new Map<number, ObjectKeys>();

  constructor(tape: JsonTape) {
    this.#bytes = tape.bytes;
    this.#slots = tape.slots;
  }

  /** The index of the text whose UTF-8 is `bytes`; null where `JSON.parse` would throw on it. */
  static of(bytes: Uint8Array): IndexedJson | null {
    const tape = scanJson(bytes);
    return tape ? new IndexedJson(tape) : null;
  }

  /** What `jsonContainerSummary` gives for the parsed value. */
  rootSummary(): JsonContainerSummary | null {
    return this.#isContainer(0) ? this.#summaryOf(0) : null;
  }

  /** What `jsonEntries` gives for the parsed value, the path and the count. */
  entries(path: readonly string[], count: number): JsonEntriesPage {
    const slot = this.#containerAt(path);
    if (slot === null) return { size: 0, entries: [] };
    if (this.#isArray(slot)) {
      const size = this.#memberCount(slot);
      const entries: JsonEntry[] = [];
      const end = sliceEnd(size, count);
      let child = slot + CONTAINER_SLOTS;
      for (let index = 0; index < end; index += 1) {
        entries.push({ key: String(index), value: this.#entryValue(child) });
        child = this.#next(child);
      }
      return { size, entries };
    }
    const { keys, valueSlots } = this.#keysOf(slot);
    const end = sliceEnd(keys.length, count);
    const entries: JsonEntry[] = [];
    for (let index = 0; index < end; index += 1) entries.push({ key: keys[index]!, value: this.#entryValue(valueSlots[index]!) });
    return { size: keys.length, entries };
  }

  /** The whole text of the leaf under `key` in the container at `path`; null where no leaf is. */
  leafText(path: readonly string[], key: string): string | null {
    const container = this.#containerAt(path);
    if (container === null) return null;
    const slot = this.#isArray(container) ? this.#arrayChild(container, key) : this.#objectChild(container, key);
    return slot === null || this.#isContainer(slot) ? null : this.#written(slot).text;
  }

  #firstByte(slot: number): number {
    return this.#bytes[this.#slots[slot]!]!;
  }

  #isContainer(slot: number): boolean {
    const byte = this.#firstByte(slot);
    return byte === OPEN_BRACE || byte === OPEN_BRACKET;
  }

  #isArray(slot: number): boolean {
    return this.#firstByte(slot) === OPEN_BRACKET;
  }

  #memberCount(slot: number): number {
    return this.#slots[slot + 2]!;
  }

  /** The slot after the value at `slot` and everything inside it. */
  #next(slot: number): number {
    return this.#isContainer(slot) ? this.#slots[slot + 1]! : slot + 1;
  }

  #summaryOf(slot: number): JsonContainerSummary {
    return this.#isArray(slot) ? { kind: "array", size: this.#memberCount(slot) } : { kind: "object", size: this.#keysOf(slot).keys.length };
  }

  #entryValue(slot: number): JsonEntry["value"] {
    if (this.#isContainer(slot)) return this.#summaryOf(slot);
    const { kind, text } = this.#written(slot);
    return leafOf(kind, text);
  }

  /**
   * The leaf as the tree writes it: a number as the answer wrote it (parsed, an identifier of 20
   * digits or 1e400 would become another number), a string as `JSON.stringify` writes its value.
   */
  #written(slot: number): { kind: JsonLeaf["kind"]; text: string } {
    const start = this.#slots[slot]!;
    const first = this.#bytes[start]!;
    if (first === LOWER_T || first === LOWER_F) return { kind: "boolean", text: first === LOWER_T ? "true" : "false" };
    if (first === LOWER_N) return { kind: "null", text: "null" };
    const source = this.#bytes.subarray(start, leafEnd(this.#bytes, start));
    if (first !== QUOTE) return { kind: "number", text: decoder.decode(source) };
    // Without escapes the string is written as it came: its bytes hold no quote or control character
    // inside, and no lone surrogate, which are all that `JSON.stringify` escapes.
    const text = decoder.decode(source);
    return { kind: "string", text: source.includes(BACKSLASH) ? JSON.stringify(JSON.parse(text)) : text };
  }

  /** The key whose opening quote is at `start`, as `JSON.parse` reads it. */
  #key(start: number): string {
    const bytes = this.#bytes;
    const end = leafEnd(bytes, start);
    if (end - start - 2 <= SHORT_KEY) {
      let key = "";
      for (let index = start + 1; index < end - 1; index += 1) {
        const byte = bytes[index]!;
        if (byte >= 0x80 || byte === BACKSLASH) return this.#decodedString(start, end);
        key += String.fromCharCode(byte);
      }
      return key;
    }
    return this.#decodedString(start, end);
  }

  #decodedString(start: number, end: number): string {
    return JSON.parse(decoder.decode(this.#bytes.subarray(start, end))) as string;
  }

  /**
   * The object's keys as `Object.keys` lists those of the parsed object: array indices first in
   * ascending order, then the other names where they first occur; a repeated name keeps its first
   * place and takes its last value.
   */
  #keysOf(slot: number): ObjectKeys {
    const known = this.#objectKeys.get(slot);
    if (known) return known;
    const valueOf = new Map<string, number>();
    const end = this.#slots[slot + 1]!;
    for (let member = slot + CONTAINER_SLOTS; member < end; member = this.#next(member + 1)) {
      valueOf.set(this.#key(this.#slots[member]!), member + 1);
    }
    const indices: string[] = [];
    const names: string[] = [];
    for (const key of valueOf.keys()) (isArrayIndex(key) ? indices : names).push(key);
    indices.sort((left, right) => Number(left) - Number(right));
    const keys = indices.length === 0 ? names : indices.concat(names);
    const found = { keys, valueSlots: keys.map((key) => valueOf.get(key)!), valueOf };
    this.#objectKeys.set(slot, found);
    return found;
  }

  /** The slot of the container at `path`, read as `jsonEntries` reads a path; null where none is. */
  #containerAt(path: readonly string[]): number | null {
    let slot = 0;
    for (const key of path) {
      if (!this.#isContainer(slot)) return null;
      const child = this.#isArray(slot) ? this.#arrayChild(slot, key) : this.#objectChild(slot, key);
      if (child === null) return null;
      slot = child;
    }
    return this.#isContainer(slot) ? slot : null;
  }

  /** The item `array[Number(key)]` names, if any. */
  #arrayChild(slot: number, key: string): number | null {
    const position = Number(key);
    if (!Number.isInteger(position) || position < 0 || position >= this.#memberCount(slot)) return null;
    let child = slot + CONTAINER_SLOTS;
    for (let index = 0; index < position; index += 1) child = this.#next(child);
    return child;
  }

  #objectChild(slot: number, key: string): number | null {
    return this.#keysOf(slot).valueOf.get(key) ?? null;
  }
}
