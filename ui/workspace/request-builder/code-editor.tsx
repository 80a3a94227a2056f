import "prismjs/themes/prism-tomorrow.css";
import EditorModule from "react-simple-code-editor";
import { cn } from "@/ui/cn";
import { highlightCode, type CodeLanguage } from "./highlight-code";

// The package is CommonJS: the production build hands over the module object, not the component.
const Editor = ((EditorModule as unknown as { default?: typeof EditorModule }).default ?? EditorModule) as typeof EditorModule;

export interface CodeEditorProps {
  id: string;
  value: string;
  onValueChange(value: string): void;
  language: CodeLanguage;
  className?: string;
}

/** A plain text area under a coloured overlay of the same text. */
export function CodeEditor({ id, value, onValueChange, language, className }: CodeEditorProps) {
  return (
    <div className={cn("overflow-auto rounded-md border border-border bg-[#0d1117]/90", className)}>
      <Editor
        textareaId={id}
        value={value}
        onValueChange={onValueChange}
        highlight={(text) => highlightCode(text, language)}
        padding={12}
        className="min-h-[inherit] text-xs text-slate-100"
        textareaClassName="outline-none"
        style={{ fontFamily: "var(--font-jetbrains), ui-monospace, monospace", minHeight: "inherit" }}
      />
    </div>
  );
}
