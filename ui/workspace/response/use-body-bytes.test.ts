import { encodeInSlices, SLICE_CHARS } from "./use-body-bytes";

describe("encodeInSlices", () => {
  it.each([
    ["a pair across the slice boundary", `${"a".repeat(SLICE_CHARS - 1)}😀b`],
    ["a lone high surrogate at the boundary", `${"a".repeat(SLICE_CHARS - 1)}\ud800b${"ñ".repeat(10)}`],
    ["a text of exactly two slices", "x".repeat(SLICE_CHARS * 2)],
  ])("gives the same bytes as one encoding for %s", async (_name, text) => {
    const sliced = Buffer.from(await encodeInSlices(text));
    expect(sliced.equals(Buffer.from(text, "utf8"))).toBe(true);
  });
});
