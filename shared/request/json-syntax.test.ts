import { describe, expect, it } from "vitest";
import { isJsonText } from "./json-syntax";

const parses = (text: string) => {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
};

// Each row is a text JSON.parse takes or refuses; the check must agree with it on every one.
const texts = [
  ["empty and white space", ["", " ", "\n\t\r ", "\u00a0{}", "\ufeff[]"]],
  ["literals", ["true", "false", "null", "tru", "nulll", "True", " true "]],
  ["numbers", ["1", "-0", "01", "1.", ".5", "+1", "-", "1.5e+3", "1E5", "1e", "1e+", "-1.0e-5", "0x10", "Infinity", "NaN", "1a"]],
  ["strings", ['"a"', '"a', '"\\u12a4"', '"\\u12g4"', '"\\x"', '"\t"', '"\n"', '"\u2028"', '"\\"', '"\\\\"', '"\\ud800"', '"x"y', "'a'", '"\\/"']],
  ["arrays", ["[]", "[ ]", "[1,]", "[,1]", "[1 2]", "[[[]]]", "[[]", "[]]", " [1 , 2 ] ", "[true,false,null]"]],
  ["objects", ['{"a":1}', '{"a":1,}', '{"a" 1}', "{1:2}", '{"a":1 "b":2}', '{"a":{"b":[1,{"c":null}]}}', '{"a":[]}', '{,}', '{"a"}', '{"a":}', "{a:1}"]],
  ["mixed", ['[{"a":1},{"b":2}]', '[{}]', '{"a":[1,{"b":"]"}]}', '["}"]', '{"a":1}}', "{}{}", "[] 1"]],
] as const;

describe("isJsonText", () => {
  it.each(texts)("agrees with JSON.parse on %s", (_kind, cases) => {
    for (const text of cases) expect({ text, accepted: isJsonText(text) }).toEqual({ text, accepted: parses(text) });
  });

  it("takes nesting deeper than a call stack holds, and refuses it unclosed", () => {
    const depth = 200_000;
    expect(isJsonText(`${"[".repeat(depth)}${"]".repeat(depth)}`)).toBe(true);
    expect(isJsonText(`${"[".repeat(depth)}${"]".repeat(depth - 1)}`)).toBe(false);
  });

  it("finds a fault anywhere in a large body", () => {
    const body = `[${Array.from({ length: 20_000 }, (_, index) => JSON.stringify({ id: index, name: `línea ${index} "€"`, on: index % 2 === 0 })).join(",\n")}]`;
    expect(isJsonText(body)).toBe(true);
    expect(isJsonText(`${body.slice(0, body.length / 2)},${body.slice(body.length / 2)}`)).toBe(parses(`${body.slice(0, body.length / 2)},${body.slice(body.length / 2)}`));
    expect(isJsonText(body.slice(0, -1))).toBe(false);
  });
});
