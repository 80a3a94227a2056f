import { TextRows } from "./text-rows";

const allRows = (text: string, columns: number) => new TextRows(text).rows(columns, 0, Number.MAX_SAFE_INTEGER);

describe("a text cut into rows of a width", () => {
  it.each([
    ["an empty text", "", 4, [""]],
    ["a short line", "abc", 4, ["abc"]],
    ["a line of exactly the width", "abcd", 4, ["abcd"]],
    ["one long line, broken anywhere", "abcdefghij", 4, ["abcd", "efgh", "ij"]],
    ["lines that keep their breaks", "ab\ncdefg\n", 3, ["ab\n", "cde", "fg\n", ""]],
    ["empty lines", "\n\nx", 3, ["\n", "\n", "x"]],
    ["an emoji at a row edge moves whole into the next row", "abc😀def", 4, ["abc", "😀def"]],
    ["an emoji that ends a row stays in it", "ab😀cdef", 4, ["ab😀", "cdef"]],
    ["emoji on both edges of a row", "abc😀de😀fg", 4, ["abc", "😀de", "😀fg"]],
    ["an emoji that ends its line at a row edge", "abc😀\nxy", 4, ["abc", "😀\n", "xy"]],
    ["a width of one, which no pair fits", "ñ😀", 1, ["ñ", "", "😀"]],
  ])("%s", (_name, text, columns, rows) => {
    const indexed = new TextRows(text);
    expect(indexed.rowCount(columns)).toBe(rows.length);
    expect(allRows(text, columns)).toEqual(rows);
  });

  it("gives any window of rows of a long text, whose rows join into the text, at every width", () => {
    const text = Array.from({ length: 300 }, (_, index) => "x".repeat(index % 37) + "😀".repeat(index % 5)).join("\n");
    const indexed = new TextRows(text);
    for (const columns of [1, 5, 36, 80]) {
      const rows = allRows(text, columns);
      expect(rows.join("")).toBe(text);
      expect(rows.some((row) => /[\ud800-\udbff]$|^[\udc00-\udfff]/.test(row))).toBe(false);
      expect(rows.every((row) => row.replace("\n", "").length <= columns + 1)).toBe(true);
      expect(indexed.rowCount(columns)).toBe(rows.length);
      for (const [first, count] of [[0, 10], [123, 64], [rows.length - 3, 64], [rows.length + 5, 10]] as const) {
        expect(indexed.rows(columns, first, count)).toEqual(rows.slice(first, first + count));
      }
    }
  });
});
