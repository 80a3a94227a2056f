import { afterEach, describe, expect, it, vi } from "vitest";
import { base64ToBytes, decodeWire, encodeWire } from "./wire";

const bytes = (...values: number[]) => Uint8Array.from(values);

function atobDecoder(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
}

describe.each([
  ["with the engine's Base64 decoder", true],
  ["with atob only", false],
])("decodeWire %s", (_name, engineDecoder) => {
  afterEach(() => {
    delete (Uint8Array as { fromBase64?: unknown }).fromBase64;
  });

  function prepare() {
    const decoder = vi.fn(atobDecoder);
    if (engineDecoder) Object.defineProperty(Uint8Array, "fromBase64", { value: decoder, configurable: true, writable: true });
    return decoder;
  }

  it.each([
    ["a reply that is one byte array", '{"$bytes":"aGkhAQ=="}', bytes(104, 105, 33, 1)],
    ["an empty byte array", '{"$bytes":""}', bytes()],
    ["escaped Base64", '{"$bytes":"aGkhAQ\\u003d\\u003d"}', bytes(104, 105, 33, 1)],
    ["a byte array with spaces around", ' {"$bytes":"AA=="} ', bytes(0)],
    ["byte arrays inside other values", '{"a":[{"$bytes":"AQI="}],"b":1}', { a: [bytes(1, 2)], b: 1 }],
    ["an object with more than the bytes key", '{"$bytes":"AA==","x":1}', { $bytes: "AA==", x: 1 }],
    ["plain values", '[1,"two",null]', [1, "two", null]],
  ])("decodes %s", (_case, text, expected) => {
    const decoder = prepare();
    expect(decodeWire(text)).toEqual(expected);
    if (!engineDecoder) expect(decoder).not.toHaveBeenCalled();
  });

  it.each([
    ["invalid Base64", '{"$bytes":"a*=="}'],
    ["invalid JSON", '{"$bytes":"AA=="'],
    ["a quote inside the Base64", '{"$bytes":"QQ\\"=="}'],
  ])("refuses %s", (_case, text) => {
    prepare();
    expect(() => decodeWire(text)).toThrow();
  });

  it("round-trips every byte value through encodeWire", () => {
    prepare();
    const all = Uint8Array.from({ length: 256 }, (_, index) => index);
    expect(decodeWire(encodeWire({ data: all }))).toEqual({ data: all });
    expect(decodeWire(encodeWire(all.buffer))).toEqual(all);
  });
});

describe("base64ToBytes", () => {
  afterEach(() => {
    delete (Uint8Array as { fromBase64?: unknown }).fromBase64;
  });

  it("uses the engine's decoder where there is one", () => {
    const decoder = vi.fn(() => bytes(9));
    Object.defineProperty(Uint8Array, "fromBase64", { value: decoder, configurable: true, writable: true });
    expect(base64ToBytes("CQ==")).toEqual(bytes(9));
    expect(decoder).toHaveBeenCalledWith("CQ==");
  });
});
