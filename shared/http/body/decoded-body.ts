import { utf8ByteLength, utf8Bytes } from "../byte-size";
import { parseJsonText } from "../response-format";
import { isBlob, type BodyBytes } from "./body-worker-protocol";
import type { TextSource } from "./body-query";
import { TextRows } from "./text-rows";

const NOT_PARSED = Symbol("not parsed");

/**
 * A decoded body and what the views derive from it, each derived once: the same code serves bodies
 * held on the page and in the body worker.
 */
export class DecodedBody {
  readonly text: string;
  #utf8: Uint8Array | null;
  #json: { value: unknown } | undefined | typeof NOT_PARSED = NOT_PARSED;
  #prettyJson: string | null = null;
  readonly #rows = new Map<TextSource, TextRows>();

  constructor(text: string, utf8: Uint8Array | null = null) {
    this.text = text;
    this.#utf8 = utf8;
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

  /** The text as `prettyJsonIfJson` writes it for the JSON format, from the value parsed once. */
  get prettyJson(): string {
    if (this.#prettyJson === null) {
      const parsed = this.json;
      this.#prettyJson = parsed ? `${JSON.stringify(parsed.value, null, 2)}\n` : this.text;
    }
    return this.#prettyJson;
  }

  /** The rows of the text or of its pretty-printed JSON, indexed the first time a view asks. */
  rowsOf(source: TextSource): TextRows {
    let rows = this.#rows.get(source);
    if (!rows) {
      rows = new TextRows(source === "pretty-json" ? this.prettyJson : this.text);
      this.#rows.set(source, rows);
    }
    return rows;
  }
}

function startsWithByteOrderMark(bytes: Uint8Array): boolean {
  return bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
}

/**
 * The body decoded as the Fetch standard reads text: UTF-8, a leading byte-order mark dropped,
 * invalid sequences replaced by U+FFFD.
 */
export function decodeBodyBytes(bytes: Uint8Array): DecodedBody {
  const text = new TextDecoder().decode(bytes);
  // With no mark dropped and nothing replaced, the bytes received are the text's UTF-8 already.
  const unchanged = !startsWithByteOrderMark(bytes) && !text.includes("\ufffd");
  return new DecodedBody(text, unchanged ? bytes : null);
}

/** The bytes of a transferred buffer or of a blob, read where this runs. */
export async function bytesOf(source: BodyBytes): Promise<Uint8Array> {
  return new Uint8Array(isBlob(source) ? await source.arrayBuffer() : source);
}
