import { escapeHtml } from "./escape-html";

describe("escapeHtml", () => {
  it("escapes the characters that HTML reads as markup", () => {
    expect(escapeHtml('<script a="b">&')).toBe("&lt;script a=&quot;b&quot;&gt;&amp;");
  });
});
