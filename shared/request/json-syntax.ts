/**
 * Whether `JSON.parse` would take the text, found without building any value: the change check
 * asks it of the raw body after every key, and parsing a body of megabytes into objects only to
 * drop them held the page (and left the collector a body's worth of garbage per key).
 */
export function isJsonText(text: string): boolean {
  const scanner = new JsonScanner(text);
  return scanner.value() && scanner.end();
}

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const MINUS = 0x2d;

/** The characters that may follow a backslash besides "u": " \\ / b f n r t. */
const SIMPLE_ESCAPES = new Set([0x22, 0x5c, 0x2f, 0x62, 0x66, 0x6e, 0x72, 0x74]);
const HEX_FOUR = /^[0-9a-fA-F]{4}$/;
const NUMBER = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;
const LITERAL = /true|false|null/y;

const isSpace = (code: number) => code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;

/** Reads one JSON text from the start; containers are tracked on a stack of their own, not by recursion. */
class JsonScanner {
  private at = 0;

  constructor(private readonly text: string) {}

  /** One value with what it holds, white space around it skipped. */
  value(): boolean {
    // For each open container, whether it is an object (whose members need a key first).
    const open: boolean[] = [];
    for (;;) {
      this.skipSpace();
      const code = this.text.charCodeAt(this.at);
      if (code === OPEN_BRACE || code === OPEN_BRACKET) {
        const isObject = code === OPEN_BRACE;
        this.at += 1;
        this.skipSpace();
        if (this.text.charCodeAt(this.at) === (isObject ? CLOSE_BRACE : CLOSE_BRACKET)) {
          this.at += 1;
        } else {
          open.push(isObject);
          if (isObject && !this.key()) return false;
          continue;
        }
      } else if (!this.scalar(code)) {
        return false;
      }
      // A value is complete: close the containers it ends, or go on to the next member.
      for (;;) {
        if (open.length === 0) return true;
        this.skipSpace();
        const isObject = open[open.length - 1]!;
        const next = this.text.charCodeAt(this.at);
        this.at += 1;
        if (next === COMMA) {
          if (isObject && !this.key()) return false;
          break;
        }
        if (next !== (isObject ? CLOSE_BRACE : CLOSE_BRACKET)) return false;
        open.pop();
      }
    }
  }

  /** Only white space is left. */
  end(): boolean {
    this.skipSpace();
    return this.at === this.text.length;
  }

  /** An object member's key and its colon. */
  private key(): boolean {
    this.skipSpace();
    if (this.text.charCodeAt(this.at) !== QUOTE || !this.string()) return false;
    this.skipSpace();
    if (this.text.charCodeAt(this.at) !== COLON) return false;
    this.at += 1;
    return true;
  }

  private scalar(code: number): boolean {
    if (code === QUOTE) return this.string();
    if (code === MINUS || (code >= 0x30 && code <= 0x39)) return this.match(NUMBER);
    return this.match(LITERAL);
  }

  /** A string, its opening quote at the current place. */
  private string(): boolean {
    const { text } = this;
    for (let index = this.at + 1; index < text.length; index += 1) {
      const code = text.charCodeAt(index);
      if (code === QUOTE) {
        this.at = index + 1;
        return true;
      }
      if (code < 0x20) return false;
      if (code !== BACKSLASH) continue;
      index += 1;
      const escaped = text.charCodeAt(index);
      if (escaped === 0x75) {
        if (!HEX_FOUR.test(text.slice(index + 1, index + 5))) return false;
        index += 4;
      } else if (!SIMPLE_ESCAPES.has(escaped)) {
        return false;
      }
    }
    return false;
  }

  private match(pattern: RegExp): boolean {
    pattern.lastIndex = this.at;
    if (!pattern.test(this.text)) return false;
    this.at = pattern.lastIndex;
    return true;
  }

  private skipSpace(): void {
    while (isSpace(this.text.charCodeAt(this.at))) this.at += 1;
  }
}
