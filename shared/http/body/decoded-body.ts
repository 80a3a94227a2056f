import { utf8ByteLength, utf8Bytes } from "../byte-size";
import { parseJsonText } from "../response-format";
import { isBlob, type BodyBytes } from "./body-worker-protocol";
import type { TextSource } from "./body-query";
import { IndexedJson } from "./indexed-json";
import { scanJson, type JsonTape } from "./json-index";
import { jsonContainerSummary, jsonEntries, jsonLeafText, type JsonTreeSource } from "./json-entries";
import { TextRows } from "./text-rows";

const NOT_PARSED = Symbol("not parsed");

/**
 * Where a body's text came from. A decoder's text is well formed, so its UTF-8 holds exactly the
 * same characters; a text given as it is may hold a lone surrogate, which UTF-8 cannot carry.
 */
export type TextOrigin = "decoded" | "given";

/** The tree of the whole text parsed, for a text whose UTF-8 might not carry it faithfully. */
function parsedTree(parsed: { value: unknown } | undefined): JsonTreeSource {
  return {
    rootSummary: () => jsonContainerSummary(parsed),
    entries: (path, count) => jsonEntries(parsed?.value, path, count),
    leafText: (path, key) => jsonLeafText(parsed?.value, path, key),
  };
}

/** A lone surrogate: a well-formed pair is one code point to a `u` pattern, so only a lone half matches. */
const LONE_SURROGATE = /\p{Cs}/u;

/** The text source's name among a body's rows. */
const sourceName = (source: TextSource) => (typeof source === "string" ? source : JSON.stringify(source.leaf));

/**
 * A decoded body and what the views derive from it, each derived once: the same code serves bodies
 * held on the page and in the body worker.
 */
export class DecodedBody {
  #text: string | null;
  #textLength: number;
  readonly #origin: TextOrigin;
  #utf8: Uint8Array | null;
  #json: { value: unknown } | undefined | typeof NOT_PARSED = NOT_PARSED;
  #jsonTree: JsonTreeSource | null = null;
  #prettyJson: string | null = null;
  readonly #rows = new Map<string, TextRows>();
  /** The rows of the one leaf shown whole: a string of tens of megabytes is kept no longer than it is looked at. */
  #leafRows: { name: string; rows: TextRows } | null = null;

  constructor(text: string, utf8: Uint8Array | null = null, origin: TextOrigin = "given") {
    this.#text = text;
    this.#textLength = text.length;
    this.#utf8 = utf8;
    this.#origin = origin;
  }

  /**
   * A JSON body whose bytes are well-formed UTF-8, already indexed: its text is decoded only once a
   * view asks for it, since the tree reads the bytes and decoding tens of megabytes takes a while.
   */
  static ofIndexedJson(tape: JsonTape, textLength: number): DecodedBody {
    const body = new DecodedBody("", tape.bytes, "decoded");
    body.#text = null;
    body.#textLength = textLength;
    body.#jsonTree = new IndexedJson(tape);
    return body;
  }

  /**
   * A decoded text whose bytes a scan has already found to be no JSON: the tree and the parse do not
   * read it again. The decoder never folds an ASCII byte into a replaced sequence, so repairing the
   * bytes cannot turn them into JSON.
   */
  static ofScannedNoJson(text: string, utf8: Uint8Array | null): DecodedBody {
    const body = new DecodedBody(text, utf8, "decoded");
    body.#json = undefined;
    body.#jsonTree = parsedTree(undefined);
    return body;
  }

  get text(): string {
    // The bytes are well-formed here, and any byte-order mark of the body was dropped before.
    this.#text ??= new TextDecoder("utf-8", { ignoreBOM: true }).decode(this.#utf8!);
    return this.#text;
  }

  /** UTF-16 code units of the text, known without decoding it. */
  get textLength(): number {
    return this.#textLength;
  }

  /** The text's UTF-8 bytes, which the hex and Base64 views show. */
  get utf8(): Uint8Array {
    this.#utf8 ??= utf8Bytes(this.text);
    return this.#utf8;
  }

  get byteLength(): number {
    return this.#utf8 ? this.#utf8.length : utf8ByteLength(this.text);
  }

  /** The parsed value; undefined when the text is blank or no JSON. */
  get json(): { value: unknown } | undefined {
    if (this.#json === NOT_PARSED) this.#json = parseJsonText(this.text);
    return this.#json;
  }

  /**
   * What the JSON tree reads. A text is read through an index of its UTF-8, which parses only the
   * entries asked for (the whole value of a large answer costs far more to build than to read, and
   * the tree draws only its top level at first) and keeps each number's own digits. A given text
   * with a lone surrogate, which its UTF-8 cannot carry, is parsed whole instead.
   */
  get jsonTree(): JsonTreeSource {
    if (!this.#jsonTree) {
      const faithful = this.#origin === "decoded" || !LONE_SURROGATE.test(this.text);
      this.#jsonTree = faithful ? (IndexedJson.of(this.utf8) ?? parsedTree(undefined)) : parsedTree(this.json);
    }
    return this.#jsonTree;
  }

  /** The text as `prettyJsonIfJson` writes it for the JSON format, from the value parsed once. */
  get prettyJson(): string {
    if (this.#prettyJson === null) {
      const parsed = this.json;
      this.#prettyJson = parsed ? `${JSON.stringify(parsed.value, null, 2)}\n` : this.text;
    }
    return this.#prettyJson;
  }

  /** The text a view draws: the body's, its pretty-printed JSON, or one leaf of its JSON written whole. */
  sourceText(source: TextSource): string {
    if (source === "body") return this.text;
    if (source === "pretty-json") return this.prettyJson;
    return this.jsonTree.leafText(source.leaf.path, source.leaf.key) ?? "";
  }

  /** The rows of a source's text, indexed the first time a view asks. */
  rowsOf(source: TextSource): TextRows {
    const name = sourceName(source);
    if (typeof source !== "string") {
      if (this.#leafRows?.name !== name) this.#leafRows = { name, rows: new TextRows(this.sourceText(source)) };
      return this.#leafRows.rows;
    }
    let rows = this.#rows.get(name);
    if (!rows) {
      rows = new TextRows(this.sourceText(source));
      this.#rows.set(name, rows);
    }
    return rows;
  }
}

function startsWithByteOrderMark(bytes: Uint8Array): boolean {
  return bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
}

/**
 * The body decoded as the Fetch standard reads text: UTF-8, a leading byte-order mark dropped,
 * invalid sequences replaced by U+FFFD. A JSON body is indexed instead, and decoded when first read.
 */
export function decodeBodyBytes(bytes: Uint8Array): DecodedBody {
  const textBytes = startsWithByteOrderMark(bytes) ? bytes.subarray(3) : bytes;
  const tape = scanJson(textBytes);
  if (tape && tape.textLength !== null) return DecodedBody.ofIndexedJson(tape, tape.textLength);
  const text = new TextDecoder().decode(bytes);
  // With no mark dropped and nothing replaced, the bytes received are the text's UTF-8 already.
  const unchanged = !startsWithByteOrderMark(bytes) && !text.includes("\ufffd");
  const utf8 = unchanged ? bytes : null;
  return tape ? new DecodedBody(text, utf8, "decoded") : DecodedBody.ofScannedNoJson(text, utf8);
}

/** The bytes of a transferred buffer or of a blob, read where this runs. */
export async function bytesOf(source: BodyBytes): Promise<Uint8Array> {
  return new Uint8Array(isBlob(source) ? await source.arrayBuffer() : source);
}
