import { encodeMultipart, randomBoundary } from "./multipart-body";
import type { MultipartPart } from "./send-types";

const decode = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

describe("encodeMultipart", () => {
  it.each<[string, MultipartPart[], string]>([
    ["an empty form is only the closing boundary", [], "--B--\r\n"],
    [
      "keeps the parts in order, repeated names included",
      [
        { kind: "text", name: "a", value: "1" },
        { kind: "text", name: "a", value: "2" },
      ],
      '--B\r\nContent-Disposition: form-data; name="a"\r\n\r\n1\r\n--B\r\nContent-Disposition: form-data; name="a"\r\n\r\n2\r\n--B--\r\n',
    ],
    [
      "writes text as UTF-8 and every line break of a value as CRLF",
      [{ kind: "text", name: "ñ", value: "x\ny\rz\r\nw" }],
      '--B\r\nContent-Disposition: form-data; name="ñ"\r\n\r\nx\r\ny\r\nz\r\nw\r\n--B--\r\n',
    ],
    [
      "escapes quotes and line breaks in names and file names",
      [{ kind: "file", name: 'a"b\nc', fileName: 'f"\r.txt', bytes: new Uint8Array() }],
      '--B\r\nContent-Disposition: form-data; name="a%22b%0D%0Ac"; filename="f%22%0D.txt"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n--B--\r\n',
    ],
  ])("%s", (_name, parts, expected) => {
    const encoded = encodeMultipart(parts, "B");
    expect(decode(encoded.bytes)).toBe(expected);
    expect(encoded.contentType).toBe("multipart/form-data; boundary=B");
  });

  it("carries a file's bytes as they are, NUL and invalid UTF-8 included", () => {
    const file = new Uint8Array([0, 0xff, 0xfe, 13, 10, 65]);
    const { bytes } = encodeMultipart([{ kind: "file", name: "f", fileName: "x.bin", bytes: file }], "B");
    const head = new TextEncoder().encode('--B\r\nContent-Disposition: form-data; name="f"; filename="x.bin"\r\nContent-Type: application/octet-stream\r\n\r\n');
    expect([...bytes.subarray(head.length, head.length + file.length)]).toEqual([...file]);
    expect(decode(bytes.subarray(head.length + file.length))).toBe("\r\n--B--\r\n");
  });

  it("makes a new boundary of letters and digits for every form", () => {
    const first = randomBoundary();
    expect(first).toMatch(/^----QuarnFormBoundary[A-Za-z0-9]{16}$/);
    expect(randomBoundary()).not.toBe(first);
  });
});
