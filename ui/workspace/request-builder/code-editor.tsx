import "prismjs/themes/prism-tomorrow.css";
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { indentUnit } from "@codemirror/language";
import { Annotation, Compartment, EditorState, Transaction } from "@codemirror/state";
import { EditorView, keymap } from "@codemirror/view";
import { useEffect, useLayoutEffect, useRef } from "react";
import { cn } from "@/ui/cn";
import { Label } from "@/ui/label";
import { languageExtension, type CodeLanguage } from "./code-language";

export interface CodeEditorProps {
  /** The id of the editable element; its label's id is this id and "-label". */
  id: string;
  /** The label's text shown above the editor. */
  label: string;
  value: string;
  onValueChange(value: string): void;
  language: CodeLanguage;
  className?: string;
}

/** Marks a change that brings the editor to its `value`, so it is not reported back as typed. */
const fromValue = Annotation.define<true>();

const look = EditorView.theme(
  {
    "&": { backgroundColor: "transparent", color: "rgb(241 245 249)", fontSize: "12px", minHeight: "inherit" },
    "&.cm-focused": { outline: "none" },
    ".cm-scroller": { fontFamily: "var(--font-jetbrains), ui-monospace, monospace", lineHeight: "1.5", minHeight: "inherit" },
    ".cm-content": { padding: "12px", caretColor: "rgb(241 245 249)" },
    ".cm-line": { padding: "0" },
    ".cm-cursor": { borderLeftColor: "rgb(241 245 249)" },
  },
  { dark: true },
);

/**
 * A code editor that draws only the lines in view and colours them as the grammar reaches them,
 * so a body of many megabytes stays editable. The text it reports is the one it holds; a `value`
 * that differs from the last text reported (a load) replaces the editor's text.
 */
export function CodeEditor({ id, label, value, onValueChange, language, className }: CodeEditorProps) {
  const labelId = `${id}-label`;
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const shown = useRef(value);
  const report = useRef(onValueChange);
  const languageSlot = useRef(new Compartment());
  useLayoutEffect(() => {
    report.current = onValueChange;
  });

  useEffect(() => {
    const created = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: shown.current,
        extensions: [
          history(),
          indentUnit.of("  "),
          EditorState.tabSize.of(2),
          keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
          EditorView.lineWrapping,
          EditorView.contentAttributes.of({ id, "aria-labelledby": labelId }),
          look,
          languageSlot.current.of(languageExtension(language)),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || update.transactions.some((transaction) => transaction.annotation(fromValue))) return;
            shown.current = update.state.doc.toString();
            report.current(shown.current);
          }),
        ],
      }),
    });
    view.current = created;
    return () => {
      created.destroy();
      view.current = null;
    };
    // The editor is made once; its text and language follow the props below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id, labelId]);

  useEffect(() => {
    const current = view.current;
    if (!current || value === shown.current) return;
    shown.current = value;
    // A load is no edit: undo does not bring back the text of the request shown before.
    current.dispatch({
      changes: { from: 0, to: current.state.doc.length, insert: value },
      annotations: [fromValue.of(true), Transaction.addToHistory.of(false)],
    });
  }, [value]);

  useEffect(() => {
    view.current?.dispatch({ effects: languageSlot.current.reconfigure(languageExtension(language)) });
  }, [language]);

  // The editable element is no form control, so the label names it by reference and focuses it itself.
  return (
    <>
      <Label id={labelId} onClick={() => view.current?.focus()}>
        {label}
      </Label>
      <div ref={host} className={cn("overflow-auto rounded-md border border-border bg-[#0d1117]/90", className)} />
    </>
  );
}
