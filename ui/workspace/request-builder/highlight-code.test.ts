import Prism from "prismjs";
import { escapeHtml, highlightCode } from "./highlight-code";

describe("highlightCode", () => {
  const text = '{"a": "<b>"}';

  it("colours JSON with the JSON grammar", () => {
    expect(highlightCode(text, "json")).toContain('class="token property"');
  });

  it.each([
    ["no JSON-like grammar at all", {}],
    ["a grammar that fails", { json: Prism.languages.json }],
  ])("shows escaped plain text with %s", (_label, languages) => {
    vi.spyOn(Prism, "highlight").mockImplementation(() => {
      throw new Error("grammar failed");
    });
    expect(highlightCode(text, "json", languages)).toBe(escapeHtml(text));
    vi.restoreAllMocks();
  });

  it("falls back to the first grammar present", () => {
    const spy = vi.spyOn(Prism, "highlight");
    highlightCode(text, "json", { clike: Prism.languages.clike, markup: Prism.languages.markup });
    expect(spy).toHaveBeenCalledWith(text, Prism.languages.clike, "clike");
    vi.restoreAllMocks();
  });

  it("escapes plain text", () => {
    expect(highlightCode("<script>&", "plain")).toBe("&lt;script&gt;&amp;");
  });
});
