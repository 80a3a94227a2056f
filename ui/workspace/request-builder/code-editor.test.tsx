import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { holdEditorMeasuring, pasteText } from "@/ui/test/paste-text";
import { CodeEditor, type CodeEditorProps } from "./code-editor";
import type { CodeLanguage } from "./code-language";

/** The editor under its label, its text held as the builder holds it; every reported text is kept. */
function renderEditor(initial: string, language: CodeLanguage = "json") {
  const reported: string[] = [];
  let setText: (text: string) => void = () => undefined;
  let setLanguage: (language: CodeLanguage) => void = () => undefined;
  function Holder(props: Partial<CodeEditorProps>) {
    const [text, changeText] = useState(initial);
    const [shownLanguage, changeLanguage] = useState(language);
    setText = changeText;
    setLanguage = changeLanguage;
    return (
      <CodeEditor
        id="rb-raw-body"
        label="Contenido"
        value={text}
        language={shownLanguage}
        onValueChange={(next) => {
          reported.push(next);
          changeText(next);
        }}
        {...props}
      />
    );
  }
  const view = render(<Holder />);
  const editor = screen.getByRole("textbox", { name: "Contenido" });
  return { ...view, editor, reported, user: userEvent.setup(), setText, setLanguage };
}

const MIB = 1024 * 1024;

/** Numbered JSON lines up to `bytes`, so that a lost, doubled or moved line shows. */
function numberedJson(bytes: number): string {
  const lines: string[] = [];
  let size = 2;
  for (let index = 0; size < bytes; index += 1) {
    const line = `  {"n": ${index}, "texto": "fila ${index} del cuerpo grande"},`;
    lines.push(line);
    size += line.length + 1;
  }
  return `[\n${lines.join("\n")}\n  {"fin": true}\n]`;
}

describe("CodeEditor", () => {
  it("is the text box its label names, and the label focuses it", async () => {
    const { editor, user } = renderEditor("{}");
    expect(editor).toHaveAttribute("id", "rb-raw-body");
    await user.click(screen.getByText("Contenido"));
    expect(editor).toHaveFocus();
  });

  it("reports a pasted body of 10 MiB whole, and draws only some of its lines", () => {
    holdEditorMeasuring();
    const { editor, reported, container } = renderEditor("");
    const body = numberedJson(10 * MIB);
    pasteText(editor, body);
    expect(reported).toHaveLength(1);
    expect(reported[0]!.length).toBe(body.length);
    expect(reported[0] === body).toBe(true);
    expect(container.querySelectorAll(".cm-line").length).toBeLessThan(2_000);
  });

  it.each<[CodeLanguage, number]>([
    ["json", 1],
    ["plain", 0],
  ])("colours the text as %s", async (language, properties) => {
    const { container } = renderEditor('{"saludo": "<hola>"}', language);
    await waitFor(() => expect(container.querySelectorAll(".token.property")).toHaveLength(properties));
    expect(container.querySelector(".cm-content")).toHaveTextContent('{"saludo": "<hola>"}');
  });

  it("colours again when the language changes", async () => {
    const { container, setLanguage } = renderEditor('{"a": 1}', "plain");
    expect(container.querySelector(".token.property")).toBeNull();
    act(() => setLanguage("json"));
    await waitFor(() => expect(container.querySelector(".token.property")).toHaveTextContent('"a"'));
  });

  it("takes a new value as a load: shown, not reported back, and not undone", async () => {
    const { editor, reported, user, setText, container } = renderEditor("primero", "plain");
    await user.click(editor);
    await user.keyboard("{Control>}{End}{/Control}");
    pasteText(editor, " pegado");
    expect(reported).toEqual(["primero pegado"]);
    act(() => setText("otro request"));
    expect(container.querySelector(".cm-content")).toHaveTextContent("otro request");
    expect(reported).toHaveLength(1);
    await user.keyboard("{Control>}z{/Control}");
    expect(container.querySelector(".cm-content")).toHaveTextContent("otro request");
  });

  it("indents with Tab and undoes with Ctrl+Z from the keyboard", async () => {
    const { editor, reported, user } = renderEditor("a", "plain");
    await user.click(editor);
    await user.keyboard("{Tab}");
    expect(reported.at(-1)).toBe("  a");
    await user.keyboard("{Control>}z{/Control}");
    expect(reported.at(-1)).toBe("a");
  });
});
