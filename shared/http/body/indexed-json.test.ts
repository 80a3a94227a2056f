import { utf8Bytes } from "../byte-size";
import { parseJsonText } from "../response-format";
import { IndexedJson } from "./indexed-json";
import { jsonContainerSummary, jsonEntries, jsonLeafText, LEAF_TEXT_LIMIT, type JsonEntriesPage } from "./json-entries";

/** Counts as a view may ask them, and as `slice` reads odd ones. */
const COUNTS = [0, 1, 2, 3, 100, -1, 1.5, Number.NaN, Number.POSITIVE_INFINITY];
/** Keys that name nothing, or name something only as `array[Number(key)]` reads them. */
const ODD_KEYS = ["", "0", "01", "-0", "1.0", "1e0", " 1", "length", "__proto__", "constructor", "toString", "4294967295", "a"];

/** Every path to a container in the parsed value, and each of those with an odd key after it. */
function pathsOf(value: unknown, limit = 60): string[][] {
  const paths: string[][] = [];
  const visit = (node: unknown, path: string[]) => {
    if (paths.length >= limit || typeof node !== "object" || node === null) return;
    paths.push(path);
    for (const key of ODD_KEYS) paths.push([...path, key]);
    for (const key of Object.keys(node)) visit((node as Record<string, unknown>)[key], [...path, key]);
  };
  visit(value, []);
  return paths.length > 0 ? paths : [[], ["0"]];
}

/** A number's text as the value it parses to: the index keeps the answer's digits, the parsed value the engine's. */
const parsedNumber = (text: string) => {
  const value = Number(text);
  return Object.is(value, -0) ? "-0" : String(value);
};

function comparable(page: JsonEntriesPage) {
  return page.entries.map(({ key, value }) => ({ key, value: value.kind === "number" ? { kind: "number", parsed: parsedNumber(value.text) } : value }));
}

/**
 * The index's answers must be those of the whole text parsed: the same acceptance, summaries, pages
 * and leaves, each number the value of its text.
 */
function expectSameAnswers(text: string) {
  const parsed = parseJsonText(text);
  const index = IndexedJson.of(utf8Bytes(text));
  expect(index === null, `accepted or refused as JSON.parse does: ${JSON.stringify(text).slice(0, 200)}`).toBe(parsed === undefined);
  if (!index || !parsed) return;
  expect(index.rootSummary()).toEqual(jsonContainerSummary(parsed));
  for (const path of pathsOf(parsed.value)) {
    for (const count of COUNTS) {
      const expected = jsonEntries(parsed.value, path, count);
      const actual = index.entries(path, count);
      expect(actual.size).toBe(expected.size);
      expect(comparable(actual), `${JSON.stringify(path)} × ${count} of ${JSON.stringify(text).slice(0, 200)}`).toEqual(comparable(expected));
    }
    const keys = jsonEntries(parsed.value, path, 8).entries.map((entry) => entry.key);
    for (const key of path.length === 0 ? [...keys, ...ODD_KEYS] : keys) {
      const expected = jsonLeafText(parsed.value, path, key);
      const actual = index.leafText(path, key);
      const asValue = (leaf: string | null) => (leaf === null || /^["tfn]/.test(leaf) ? leaf : parsedNumber(leaf));
      expect(asValue(actual), `the leaf ${JSON.stringify([...path, key])}`).toEqual(asValue(expected));
    }
  }
}

const tricky: [string, string][] = [
  ["an empty object and array", '[{}, [], {"a": {}}, [[]]]'],
  ["whitespace JSON allows, around and between", ' \t\n\r{ "a" :\t1 ,\r\n"b" : [ 1 , 2 ] }\n '],
  ["numbers as JSON.parse rounds them", "[1.0, -0, 0e0, 1E+2, 0.1e-2, 5e-324, 1e-400, 123456789012345678901234567890, 1e400, -1e400, 0.30000000000000004]"],
  ["a negative zero alone", "-0"],
  ["a huge number alone", "1e400"],
  ["escapes of every kind", String.raw`["\u0041", "\/\b\f\n\r\t\"\\", "\u00e9\u20AC", "\ud83d\ude00", "\ud800", "\udc00\ud800", "a\u0000b"]`],
  ["characters beyond ASCII, raw", '["ñandú", "€", "😀", "\u2028\u2029", "\u007f"]'],
  ["names in Object.keys order: indices first, ascending", '{"b":1,"a":2,"1":3,"0":4,"10":5,"9":6}'],
  ["index-like names that are no array index", '{"x":0,"01":1,"-1":2,"1.5":3,"4294967294":4,"4294967295":5,"4294967296":6," 1":7,"1 ":8,"+1":9}'],
  ["a repeated name: first place, last value", '{"a":1,"b":2,"a":{"x":[1,2,3]},"c":3,"b":null}'],
  ["a repeated name spelt with an escape", '{"a":1,"\\u0061":2,"\\u0062":3,"b":4}'],
  ["a repeated index name", '{"2":"x","1":"y","2":"z"}'],
  ["names an object inherits", '{"__proto__":{"x":1},"constructor":2,"toString":3,"hasOwnProperty":4,"length":5}'],
  ["an empty name and names beyond ASCII", '{"":1,"ñ":2,"😀":{"":[]},"a\\u0000b":3}'],
  ["a long name with escapes", `{"${"k".repeat(40)}\\n":1,"${"é".repeat(40)}":2}`],
  ["deep nesting", `${"[".repeat(2000)}${"]".repeat(2000)}`],
  ["nested objects and arrays", '{"a":{"b":{"c":[1,{"d":null},[true,false]]}},"e":[[1],[2,[3]]]}'],
  ["literals", "[true,false,null]"],
  ["a string alone", '"solo texto"'],
  ["a literal alone", " null "],
  ["a number alone, padded", "\n 42 \t"],
  ["long strings, cut where a pair would be halved", `["${"s".repeat(3 * LEAF_TEXT_LIMIT)}", "${"a".repeat(LEAF_TEXT_LIMIT - 2)}😀b", "${"é".repeat(LEAF_TEXT_LIMIT)}"]`],
  ["long strings with escapes", `{"${"k".repeat(2 * LEAF_TEXT_LIMIT)}": "${"\\n\\u0041".repeat(LEAF_TEXT_LIMIT)}"}`],
];

const refused: string[] = [
  "", " ", "\n\t", "\u00a01", "\ufeff1", "\v1", "\f1", "1 2", "[1,]", "[,1]", "[1 2]", "[1]]", "[}", "{]", "]", "}", "[", "{",
  '{"a":1,}', "{,}", '{"a"}', '{"a":}', "{1:2}", '{"a":1 "b":2}', "{'a':1}", '{"a" 1}', "01", "1.", ".5", "+1", "-", "1e", "1e+",
  "--1", "0x10", "NaN", "Infinity", "-Infinity", "1_000", "00", "-01", "1.e5", '"\\x"', '"\\u12"', '"\\u12g4"', '"\\U0041"',
  '"a\nb"', '"\t"', '"\u0000"', '"abc', "'a'", '"\\"', "tru", "nul", "True", "truex", "nulll", "[1]x", "\u2028", "\u0000", "[1]\u00a0",
  "[true false]", '{"a":1}{}', "//", "/* */ 1", "undefined", '["a",]', '{"a":[}', "[-]", "[1e]", "[.1]", "[1.]",
];

describe("the index of a JSON text against the whole text parsed", () => {
  it.each(tricky)("answers for %s as the parsed value does", (_name, text) => expectSameAnswers(text));

  it.each(refused)("refuses %j as JSON.parse does", (text) => expectSameAnswers(text));

  it("pages through a container of many entries, nested ones summarised", () => {
    const text = JSON.stringify(Array.from({ length: 250 }, (_, index) => (index % 2 ? { index, tags: ["a", index] } : `item ${index}`)));
    const index = IndexedJson.of(utf8Bytes(text))!;
    expect(index.rootSummary()).toEqual({ kind: "array", size: 250 });
    expect(index.entries([], 3).entries).toEqual([
      { key: "0", value: leaf("string", '"item 0"') },
      { key: "1", value: { kind: "object", size: 2 } },
      { key: "2", value: leaf("string", '"item 2"') },
    ]);
    expect(index.entries(["249", "tags"], 100)).toEqual({ size: 2, entries: [{ key: "0", value: leaf("string", '"a"') }, { key: "1", value: leaf("number", "249") }] });
  });

  const issueNumbers = '{"big":12345678901234567890,"huge":1e400,"negzero":-0,"tiny":1e-400,"neg":-12345678901234567890}';
  it.each([
    ["identifiers beyond 2^53 and numbers beyond a double's range", issueNumbers, ["12345678901234567890", "1e400", "-0", "1e-400", "-12345678901234567890"]],
    ["the same value written in other ways", "[1.0, 1E+2, 0.1e-2, 0e0, 100, 0.30000000000000004]", ["1.0", "1E+2", "0.1e-2", "0e0", "100", "0.30000000000000004"]],
  ])("gives %s as the answer wrote them", (_name, text, written) => {
    const index = IndexedJson.of(utf8Bytes(text))!;
    const { entries } = index.entries([], 100);
    expect(entries.map(({ value }) => value)).toEqual(written.map((number) => leaf("number", number)));
    for (const { key } of entries) expect(index.leafText([], key)).toBe(written[entries.findIndex((entry) => entry.key === key)]);
  });

  it("sends a long leaf's beginning and length, and gives its whole text apart", () => {
    const long = "s".repeat(20 * LEAF_TEXT_LIMIT);
    const number = "9".repeat(3 * LEAF_TEXT_LIMIT);
    const index = IndexedJson.of(utf8Bytes(`["${long}", ${number}, {"x": "\\u00e9${long}"}]`))!;
    expect(index.entries([], 2).entries).toEqual([
      { key: "0", value: { kind: "string", text: `"${long}`.slice(0, LEAF_TEXT_LIMIT), length: long.length + 2 } },
      { key: "1", value: { kind: "number", text: number.slice(0, LEAF_TEXT_LIMIT), length: number.length } },
    ]);
    expect(index.leafText([], "0")).toBe(`"${long}"`);
    expect(index.leafText([], "1")).toBe(number);
    expect(index.leafText(["2"], "x")).toBe(`"é${long}"`);
    expect(index.leafText([], "2")).toBeNull();
    expect(index.leafText([], "3")).toBeNull();
  });
});

function leaf(kind: "string" | "number", text: string) {
  return { kind, text, length: text.length };
}

/** A small seeded generator, so that a failing case can be told again. */
function randomFrom(seed: number) {
  let state = seed;
  const next = () => {
    state = (state + 0x6d2b79f5) | 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4_294_967_296;
  };
  const pick = <Item>(items: readonly Item[]): Item => items[Math.floor(next() * items.length)]!;
  return { next, pick };
}

const NAMES = ["a", "b", "c", "0", "1", "2", "10", "01", "-1", "1.5", "__proto__", "constructor", "", "ñ", "😀", "4294967294", "4294967295"];
const STRINGS = ["", "hola", "ñandú", "😀", "\u2028", "\u007f", "\ud800", "tab\there", 'quote"', "back\\slash", "\u0000"];
const NUMBERS = ["0", "-0", "1", "-1", "1.0", "1.25", "1e3", "1E-3", "-2.5e+10", "1e400", "9007199254740993", "0.1"];
const SPACES = ["", "", "", " ", "\n", "\t", "\r\n "];

/** JSON text written by hand, with what JSON.stringify never writes: repeated names, escapes, spaces. */
function randomJson(random: ReturnType<typeof randomFrom>, depth: number): string {
  const space = () => random.pick(SPACES);
  const string = (text: string) => {
    const written = JSON.stringify(text);
    // Any character may be written as \u escape instead.
    return random.next() < 0.2 ? written.replace(/[a-zñ]/g, (character) => `\\u${character.charCodeAt(0).toString(16).padStart(4, "0")}`) : written;
  };
  const roll = random.next();
  if (depth > 0 && roll < 0.25) {
    const count = Math.floor(random.next() * 6);
    const items = Array.from({ length: count }, () => randomJson(random, depth - 1));
    return `[${space()}${items.join(`${space()},${space()}`)}${space()}]`;
  }
  if (depth > 0 && roll < 0.5) {
    const count = Math.floor(random.next() * 7);
    const members = Array.from({ length: count }, () => `${string(random.pick(NAMES))}${space()}:${space()}${randomJson(random, depth - 1)}`);
    return `{${space()}${members.join(`${space()},${space()}`)}${space()}}`;
  }
  if (roll < 0.7) return string(random.pick(STRINGS));
  if (roll < 0.9) return random.pick(NUMBERS);
  return random.pick(["true", "false", "null"]);
}

/** A valid text with one character taken out, put in or changed: mostly no JSON any more. */
function mutated(random: ReturnType<typeof randomFrom>, text: string): string {
  const at = Math.floor(random.next() * (text.length + 1));
  const character = random.pick(['"', "\\", ",", ":", "[", "]", "{", "}", "0", "-", ".", "e", " ", "\n", "u", "x", "\u0001"]);
  const roll = random.next();
  if (roll < 0.3) return text.slice(0, at) + text.slice(at + 1);
  if (roll < 0.6) return text.slice(0, at) + character + text.slice(at);
  if (roll < 0.8) return text.slice(0, at) + character + text.slice(at + 1);
  return text.slice(0, at);
}

describe("the index over a generated corpus", () => {
  it("answers as the parsed value does for random texts and their mutations", () => {
    const random = randomFrom(20_261_216);
    let accepted = 0;
    for (let round = 0; round < 400; round += 1) {
      const text = `${random.pick(SPACES)}${randomJson(random, 4)}${random.pick(SPACES)}`;
      expectSameAnswers(text);
      for (let variant = 0; variant < 3; variant += 1) {
        const changed = mutated(random, text);
        if (parseJsonText(changed)) accepted += 1;
        expectSameAnswers(changed);
      }
    }
    // The mutations exercise both roads.
    expect(accepted).toBeGreaterThan(50);
    // Two thousand texts read every way take a while on a loaded machine.
  }, 60_000);
});
