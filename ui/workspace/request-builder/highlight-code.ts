import Prism from "prismjs";
import "prismjs/components/prism-json";

export type CodeLanguage = "json" | "plain";

/** The highlighter's output is inserted as HTML, so every plain path must escape. */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

type Grammars = Partial<Record<string, Prism.Grammar>>;

/** JSON's grammar, or the nearest one the highlighter has. */
function jsonGrammar(languages: Grammars): { grammar: Prism.Grammar; name: string } | null {
  for (const name of ["json", "javascript", "clike", "markup"]) {
    const grammar = languages[name];
    if (grammar) return { grammar, name };
  }
  return null;
}

/** The text as HTML: coloured as JSON when asked and possible, else escaped plain text. */
export function highlightCode(text: string, language: CodeLanguage, languages: Grammars = Prism.languages): string {
  if (language === "json") {
    const found = jsonGrammar(languages);
    if (found) {
      try {
        return Prism.highlight(text, found.grammar, found.name);
      } catch {
        // A text the grammar trips over is still shown, uncoloured.
      }
    }
  }
  return escapeHtml(text);
}
