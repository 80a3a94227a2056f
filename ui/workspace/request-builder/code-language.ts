import { json } from "@codemirror/lang-json";
import { syntaxHighlighting } from "@codemirror/language";
import type { Extension } from "@codemirror/state";
import { tagHighlighter, tags } from "@lezer/highlight";

export type CodeLanguage = "json" | "plain";

/**
 * The grammar's tokens carry the class names of the highlighter's stylesheet (prism-tomorrow), so
 * the editor shows the same colours as the answer's views without a second palette.
 */
const tokenClasses = tagHighlighter([
  { tag: tags.propertyName, class: "token property" },
  { tag: tags.string, class: "token string" },
  { tag: tags.number, class: "token number" },
  { tag: tags.bool, class: "token boolean" },
  { tag: tags.null, class: "token null keyword" },
  { tag: [tags.separator, tags.squareBracket, tags.brace], class: "token punctuation" },
]);

/** What colours the text: JSON's grammar, parsed incrementally around the lines in view, or nothing. */
export function languageExtension(language: CodeLanguage): Extension {
  return language === "json" ? [json(), syntaxHighlighting(tokenClasses)] : [];
}
