import "prismjs/themes/prism-tomorrow.css";
import Prism from "prismjs";
import "prismjs/components/prism-json";
import "prismjs/components/prism-markdown";
import { escapeHtml } from "@/ui/workspace/request-builder/highlight-code";
import type { BodyFormat } from "@/shared/http/response-format";

const grammarNames: Record<Exclude<BodyFormat, "text">, string> = {
  json: "json",
  xml: "markup",
  html: "markup",
  javascript: "javascript",
  markdown: "markdown",
};

/** The text as HTML in the colours of its format; escaped plain text when no grammar fits. */
export function highlightResponse(text: string, format: BodyFormat): string {
  const name = format === "text" ? undefined : grammarNames[format];
  const grammar = name ? Prism.languages[name] : undefined;
  if (name && grammar) {
    try {
      return Prism.highlight(text, grammar, name);
    } catch {
      // A text the grammar trips over is still shown, uncoloured.
    }
  }
  return escapeHtml(text);
}

export function HighlightedCode({ text, format }: { text: string; format: BodyFormat }) {
  return (
    <pre
      className={`language-${format} m-0 overflow-auto whitespace-pre-wrap break-all rounded-md bg-transparent! p-3 font-mono text-[12px]!`}
      // The highlighter escapes the text it colours, and the fallback escapes it too.
      dangerouslySetInnerHTML={{ __html: highlightResponse(text, format) }}
    />
  );
}
