import { splitsSurrogatePair } from "./surrogate-pairs";

/**
 * A text cut into rows of at most a given number of characters, each line broken anywhere as a
 * monospaced view wraps it: a view draws any stretch of a text of tens of megabytes, or of one line
 * that long (a minified body), from the few rows on screen. Built once per text; the rows of another
 * width are counted again from the same line index. A row edge never splits a surrogate pair: the
 * pair moves whole into the next row, so rows keep their count and their places, each edge moving
 * back by one code unit at most.
 */
export class TextRows {
  readonly #text: string;
  /** Where each line starts; one more entry, past the end, closes the last line. */
  readonly #lineStarts: Float64Array;
  #columns = 0;
  /** Rows before each line and, in the last entry, of the whole text, for `#columns`. */
  #rowsBefore = new Float64Array(0);

  constructor(text: string) {
    this.#text = text;
    const starts = [0];
    for (let end = text.indexOf("\n"); end !== -1; end = text.indexOf("\n", end + 1)) starts.push(end + 1);
    starts.push(text.length + 1);
    this.#lineStarts = Float64Array.from(starts);
  }

  get #lineCount(): number {
    return this.#lineStarts.length - 1;
  }

  /** The line's characters without its line break. */
  #lineLength(line: number): number {
    return this.#lineStarts[line + 1]! - 1 - this.#lineStarts[line]!;
  }

  #countRows(columns: number): void {
    if (columns === this.#columns) return;
    const rowsBefore = new Float64Array(this.#lineCount + 1);
    for (let line = 0; line < this.#lineCount; line += 1) {
      rowsBefore[line + 1] = rowsBefore[line]! + Math.max(1, Math.ceil(this.#lineLength(line) / columns));
    }
    this.#columns = columns;
    this.#rowsBefore = rowsBefore;
  }

  /** The line that holds the row: the last line with no more rows before it than the row's index. */
  #lineOfRow(row: number): number {
    let low = 0;
    let high = this.#lineCount - 1;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (this.#rowsBefore[middle]! <= row) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  /**
   * Where a row of the line cut at `cut` really starts: one code unit earlier when the cut falls
   * between the halves of a surrogate pair, so the pair is drawn whole at the start of the next row.
   */
  #rowEdge(lineStart: number, lineEnd: number, cut: number): number {
    return cut > lineStart && cut < lineEnd && splitsSurrogatePair(this.#text, cut) ? cut - 1 : cut;
  }

  rowCount(columns: number): number {
    this.#countRows(columns);
    return this.#rowsBefore[this.#lineCount]!;
  }

  /**
   * The rows from `first` on, fewer near the end; a row that ends its line keeps the line break, so
   * the rows joined are the text itself.
   */
  rows(columns: number, first: number, count: number): string[] {
    const end = Math.min(this.rowCount(columns), first + count);
    const rows: string[] = [];
    if (first >= end) return rows;
    let line = this.#lineOfRow(first);
    let within = first - this.#rowsBefore[line]!;
    for (let row = first; row < end; row += 1) {
      const lineStart = this.#lineStarts[line]!;
      const lineEnd = lineStart + this.#lineLength(line);
      const cut = lineStart + within * columns;
      const start = this.#rowEdge(lineStart, lineEnd, cut);
      const stop = this.#rowEdge(lineStart, lineEnd, Math.min(lineEnd, cut + columns));
      const endsLine = stop === lineEnd;
      rows.push(this.#text.slice(start, endsLine && lineEnd < this.#text.length ? stop + 1 : stop));
      if (endsLine) {
        line += 1;
        within = 0;
      } else {
        within += 1;
      }
    }
    return rows;
  }
}
