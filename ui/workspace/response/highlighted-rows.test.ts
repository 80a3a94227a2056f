import Prism from "prismjs";
import { highlightResponse, type HighlightedFormat } from "./highlighted-rows";

describe("colouring a row of a body", () => {
  it.each<[HighlightedFormat, string, string]>([
    ["xml", '<a href="x">', "token tag"],
    ["html", "<p>hola</p>", "token tag"],
    ["javascript", "return 1;", "token keyword"],
    ["markdown", "**negrita**", "token bold"],
    ["json", '{"a": 1}', "token property"],
  ])("colours %s in its grammar", (format, text, token) => {
    expect(highlightResponse(text, format)).toContain(`class="${token}`);
  });

  it("shows a row the grammar trips over as escaped plain text", () => {
    const highlight = vi.spyOn(Prism, "highlight").mockImplementation(() => {
      throw new Error("too deep");
    });
    try {
      expect(highlightResponse('<a title="x & y">', "xml")).toBe("&lt;a title=&quot;x &amp; y&quot;&gt;");
    } finally {
      highlight.mockRestore();
    }
  });
});
