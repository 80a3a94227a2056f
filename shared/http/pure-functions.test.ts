import { pageBody } from "./body/hold-body";
import { formatByteSize, utf8ByteLength } from "./byte-size";
import { enabledRowsToObject } from "./enabled-rows";
import { hexDump } from "./hex-dump";
import { formatFromContentType, prettyJsonIfJson } from "./response-format";
import { responseCookies, responseFileName, responseViewText } from "./response-text";
import type { ResponseSnapshot } from "./send-types";
import { estimateRequestBytes, transferStats } from "./transfer-stats";

describe("formatByteSize", () => {
  it.each([
    [0, "0 B"],
    [-5, "0 B"],
    [Number.NaN, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [10239, "10.0 KB"],
    [10240, "10 KB"],
    [1048575, "1024 KB"],
    [1048576, "1.0 MB"],
    [5497558138880, "5120 GB"],
  ])("%s bytes read %s", (bytes, expected) => {
    expect(formatByteSize(bytes)).toBe(expected);
  });
});

describe("utf8ByteLength", () => {
  it.each([
    ["", 0],
    ["abc", 3],
    ["ñ", 2],
    ["€", 3],
    ["😀", 4],
    ["\ud800x", 4],
  ])("%j has %i bytes", (text, expected) => {
    expect(utf8ByteLength(text)).toBe(expected);
    expect(utf8ByteLength(text)).toBe(new TextEncoder().encode(text).length);
  });
});

describe("formatFromContentType", () => {
  it.each([
    ["application/problem+json", "json"],
    ["image/svg+xml", "xml"],
    ["application/xhtml+xml", "xml"],
    ["TEXT/HTML; charset=utf-8", "html"],
    ["application/ecmascript", "javascript"],
    ["text/x-markdown", "markdown"],
    ["", "text"],
    [undefined, "text"],
  ])("%s → %s", (type, expected) => {
    expect(formatFromContentType(type)).toBe(expected);
  });
});

describe("prettyJsonIfJson", () => {
  it.each([
    ['{"a":1}', "json", '{\n  "a": 1\n}\n'],
    ['{"a":1}', "text", '{"a":1}'],
    ["  ", "json", "  "],
    ["{nope", "json", "{nope"],
  ] as const)("%j as %s", (text, format, expected) => {
    expect(prettyJsonIfJson(text, format)).toBe(expected);
  });
});

describe("hexDump", () => {
  it("prints one padded line for abc", () => {
    expect(hexDump("abc")).toBe(`00000000  ${"61 62 63".padEnd(47, " ")}  |abc|`);
  });

  it("splits 16 bytes a line without a final break and shows non-printable bytes as dots", () => {
    const dump = hexDump("0123456789abcdef\nñ");
    expect(dump.split("\n")).toEqual([
      "00000000  30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66  |0123456789abcdef|",
      `00000010  ${"0a c3 b1".padEnd(47, " ")}  |...|`,
    ]);
  });

  it("is empty for an empty text", () => {
    expect(hexDump("")).toBe("");
  });
});

describe("enabledRowsToObject", () => {
  it("keeps enabled rows with a key, trimmed, the later key winning", () => {
    expect(
      enabledRowsToObject([
        { key: " a ", value: " 1 ", enabled: true },
        { key: "b", value: "2", enabled: false },
        { key: "  ", value: "3", enabled: true },
        { key: "a", value: "{{x}}", enabled: true },
      ]),
    ).toEqual({ a: "{{x}}" });
  });
});

const snapshot = ({ bodyText = '{"a":[1]}', ...overrides }: Partial<ResponseSnapshot> & { bodyText?: string } = {}): ResponseSnapshot => ({
  status: 200,
  statusText: "OK",
  headers: { "content-type": "application/json", "set-cookie": "a=1\nb=2" },
  body: pageBody(bodyText),
  durationMs: 5,
  usedNativeTransport: false,
  ...overrides,
});

describe("responseViewText", () => {
  it.each([
    ["headers", "raw", "text", snapshot(), `${JSON.stringify(snapshot().headers, null, 2)}\n`],
    ["cookies", "raw", "text", snapshot(), "a=1\nb=2\n"],
    ["cookies", "raw", "text", snapshot({ headers: {} }), "(sin cookies visibles)\n"],
    ["body", "raw", "json", snapshot(), '{"a":[1]}'],
    ["body", "preview", "html", snapshot(), '{"a":[1]}'],
    ["body", "pretty", "json", snapshot(), '{\n  "a": [\n    1\n  ]\n}\n'],
    ["body", "pretty", "json", snapshot({ bodyText: "  " }), ""],
    ["body", "pretty", "json", snapshot({ bodyText: "nope" }), "nope"],
    ["body", "pretty", "xml", snapshot(), '{"a":[1]}'],
    ["body", "base64", "text", snapshot({ bodyText: "hola" }), "aG9sYQ=="],
    ["body", "base64", "text", snapshot({ bodyText: "" }), ""],
    ["body", "hex", "text", snapshot({ bodyText: "abc" }), hexDump("abc")],
  ] as const)("%s tab, %s view, %s format", async (tab, view, format, response, expected) => {
    expect(await responseViewText(tab, response, view, format)).toBe(expected);
  });
});

describe("responseFileName", () => {
  it.each([
    ["headers", 404, "hex", "json", "response-404-headers-7.json"],
    ["cookies", 200, "raw", "json", "response-200-cookies-7.txt"],
    ["body", 200, "hex", "json", "response-200-body-7.hex.txt"],
    ["body", 200, "base64", "json", "response-200-body-7.b64.txt"],
    ["body", 200, "pretty", "javascript", "response-200-body-7.js"],
    ["body", 200, "raw", "markdown", "response-200-body-7.md"],
    ["body", 201, "preview", "text", "response-201-body-7.txt"],
  ] as const)("%s tab, %s %s view, %s format", (tab, status, view, format, expected) => {
    expect(responseFileName(tab, status, view, format, 7)).toBe(expected);
  });
});

describe("responseCookies", () => {
  it("splits every set-cookie entry into its lines and drops empty pieces", () => {
    expect(responseCookies({ "Set-Cookie": "a=1\n\nb=2", other: "x" })).toEqual(["a=1", "b=2"]);
  });
});

describe("transfer estimates", () => {
  it("counts header lines, every query entry and the body parts without framing", () => {
    const bytes = estimateRequestBytes({ A: "1", B: "ñ" }, { q: "x y", e: "" }, {
      kind: "multipart",
      parts: [
        { kind: "text", name: "n", value: "abc" },
        { kind: "file", name: "f", fileName: "f.bin", bytes: new Uint8Array(5) },
      ],
    });
    // "A:1\nB:ñ" = 8, "q=x+y&e=" = 8, 3 + 5
    expect(bytes).toBe(24);
  });

  it("computes rates over 1 ms when the answer took 0 ms", () => {
    const stats = transferStats(10, snapshot({ headers: { a: "b" }, bodyText: "xyz", durationMs: 0 }));
    expect(stats).toEqual({ requestBytes: 10, responseBytes: 6, uploadBps: 10_000, downloadBps: 6_000 });
  });
});
