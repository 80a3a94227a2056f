import { utf8ByteLength, utf8Bytes } from "../byte-size";
import { parseJsonText } from "../response-format";
import { decodeBodyBytes } from "./decoded-body";
import { jsonContainerSummary, jsonEntries } from "./json-entries";

const bytesOf = (...parts: (string | number[])[]) => {
  const pieces = parts.map((part) => (typeof part === "string" ? [...utf8Bytes(part)] : part));
  return new Uint8Array(pieces.flat());
};

/** A JSON string whose content is the given raw bytes, in an array beside a key that holds them too. */
const jsonAround = (raw: number[]) => bytesOf('[{"k', raw, '":"a', raw, 'b"}, "', raw, '"]');

const BYTE_ORDER_MARK = [0xef, 0xbb, 0xbf];

const cases: [string, Uint8Array][] = [
  ["ASCII JSON", bytesOf('{"a":[1,2,{"b":"c"}]}')],
  ["two-, three- and four-byte characters", bytesOf('{"ñ":"ñandú € 😀","😀":["\u2028","\ufffd"]}')],
  ["a byte-order mark before JSON", bytesOf(BYTE_ORDER_MARK, '{"a":"ñ"}')],
  ["a byte-order mark before blank text", bytesOf(BYTE_ORDER_MARK, " ")],
  ["two byte-order marks before JSON", bytesOf(BYTE_ORDER_MARK, BYTE_ORDER_MARK, "[1]")],
  ["a character written as U+FFFD itself", bytesOf('["\ufffd"]')],
  ["an overlong two-byte form", jsonAround([0xc0, 0x80])],
  ["another overlong two-byte form", jsonAround([0xc1, 0xbf])],
  ["an overlong three-byte form", jsonAround([0xe0, 0x80, 0x80])],
  ["the last overlong three-byte form", jsonAround([0xe0, 0x9f, 0xbf])],
  ["an encoded high surrogate", jsonAround([0xed, 0xa0, 0x80])],
  ["an encoded low surrogate", jsonAround([0xed, 0xbf, 0xbf])],
  ["the last character before the surrogates", jsonAround([0xed, 0x9f, 0xbf])],
  ["an overlong four-byte form", jsonAround([0xf0, 0x8f, 0xbf, 0xbf])],
  ["the first four-byte character", jsonAround([0xf0, 0x90, 0x80, 0x80])],
  ["the last character", jsonAround([0xf4, 0x8f, 0xbf, 0xbf])],
  ["a character beyond U+10FFFF", jsonAround([0xf4, 0x90, 0x80, 0x80])],
  ["a lead byte no sequence has", jsonAround([0xf5, 0x80, 0x80, 0x80])],
  ["a byte 0xff", jsonAround([0xff])],
  ["a lone continuation byte", jsonAround([0x80])],
  ["a three-byte sequence cut short", jsonAround([0xe2, 0x82])],
  ["a four-byte sequence cut short", jsonAround([0xf0, 0x9f, 0x98])],
  ["a lead byte at the very end", bytesOf('"a', [0xc3])],
  ["invalid UTF-8 outside a string", bytesOf("[1,", [0xff], "]")],
  ["text that is no JSON, beyond ASCII", bytesOf("ñandú {")],
  ["an empty body", new Uint8Array()],
];

describe("a body decoded from its bytes", () => {
  it.each(cases)("sizes, decodes and reads %s as the whole text decoded and parsed", (_name, bytes) => {
    const text = new TextDecoder().decode(bytes);
    const body = decodeBodyBytes(bytes.slice());
    expect(body.textLength).toBe(text.length);
    expect(body.byteLength).toBe(utf8ByteLength(text));
    expect([...body.utf8]).toEqual([...utf8Bytes(text)]);
    expect(body.text).toBe(text);
    const parsed = parseJsonText(text);
    expect(body.jsonTree.rootSummary()).toEqual(jsonContainerSummary(parsed));
    for (const path of [[], ["0"], ["1"], ["0", "a"]]) {
      expect(body.jsonTree.entries(path, 10)).toEqual(jsonEntries(parsed?.value, path, 10));
    }
  });

  it("reads a JSON body's tree and sizes before its text is ever decoded", () => {
    const decode = vi.spyOn(TextDecoder.prototype, "decode");
    try {
      const text = '{"lista":[1,"dos"],"ñ":"😀"}';
      const body = decodeBodyBytes(utf8Bytes(text));
      expect(body.jsonTree.entries(["lista"], 5)).toEqual({
        size: 2,
        entries: [
          { key: "0", value: { kind: "number", text: "1", length: 1 } },
          { key: "1", value: { kind: "string", text: '"dos"', length: 5 } },
        ],
      });
      expect(body.textLength).toBe(text.length);
      const decodedBefore = decode.mock.calls.filter(([input]) => (input as Uint8Array).length > 20).length;
      expect(decodedBefore).toBe(0);
      expect(body.text).toBe(text);
    } finally {
      decode.mockRestore();
    }
  });
});
