import { invoke } from "@/shared/bridge/invoke";
import { bytesToBase64 } from "@/shared/bridge/wire";
import { isDesktopShell } from "@/shared/bridge/shell-globals";
import { chooseBrowserFile, readChosenFile, type ChosenFile } from "./browser-file";
import { fileNameFromPath } from "./file-name";

const DIALOG_TITLE = "Seleccionar archivo para form-data";

/** The dialog's answer: one path, a list of paths (the first counts) or nothing (cancelled). */
function chosenPath(answer: unknown): string | null {
  if (typeof answer === "string") return answer;
  if (Array.isArray(answer) && typeof answer[0] === "string") return answer[0];
  return null;
}

/** The file read's answer as bytes: a byte buffer, or a list of numbers 0 to 255. */
function answerBytes(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (Array.isArray(answer) && answer.every((entry) => Number.isInteger(entry) && entry >= 0 && entry <= 255)) {
    return Uint8Array.from(answer as number[]);
  }
  throw new Error("Respuesta inesperada al leer el archivo");
}

type DesktopOutcome = { kind: "file"; file: ChosenFile } | { kind: "cancelled" };

async function pickWithDesktopDialog(): Promise<DesktopOutcome> {
  const answer = await invoke("plugin:dialog|open", { options: { multiple: false, directory: false, title: DIALOG_TITLE } });
  const path = chosenPath(answer);
  if (path === null) return { kind: "cancelled" };
  const bytes = answerBytes(await invoke("plugin:fs|read_file", { path }));
  return { kind: "file", file: { fileName: fileNameFromPath(path), fileBase64: bytesToBase64(bytes) } };
}

async function pickWithBrowserChooser(): Promise<ChosenFile | null> {
  const file = await chooseBrowserFile();
  return file ? readChosenFile(file) : null;
}

/**
 * Lets the user choose a file for a form-data row: the native dialog and file read in the desktop
 * program, the browser's chooser elsewhere or when the native way fails. Null means the row stays
 * as it is (cancelled, nothing picked, or unreadable).
 */
export async function pickFormDataFile(): Promise<ChosenFile | null> {
  if (isDesktopShell()) {
    try {
      const outcome = await pickWithDesktopDialog();
      return outcome.kind === "file" ? outcome.file : null;
    } catch {
      // A refused or failing command falls back to the browser's chooser without a message.
    }
  }
  return pickWithBrowserChooser();
}
