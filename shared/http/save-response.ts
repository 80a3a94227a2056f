import { invoke } from "@/shared/bridge/invoke";
import { isDesktopShell } from "./desktop-shell";

export type SaveOutcome = "saved" | "downloaded" | "cancelled";

/**
 * A file is written in pieces of this size: each piece crosses the page bridge as one short
 * command, so the page and the program's main loop keep answering between pieces however large
 * the file is.
 */
export const SAVE_PIECE_BYTES = 1024 * 1024;

const WRITE = "plugin:fs|write_text_file";

/**
 * Writes the bytes to the path: whole when they fit in one piece, else piece by piece into one
 * write that reaches the file only with its last piece (a piece that fails ends the write and the
 * file stays as it was).
 */
async function writeInPieces(path: string, content: Uint8Array): Promise<void> {
  // Byte arrays of the page's own realm: the wire turns only those into Base64.
  const piece = (start: number) => new Uint8Array(content.subarray(start, start + SAVE_PIECE_BYTES));
  if (content.length <= SAVE_PIECE_BYTES) {
    await invoke(WRITE, { path, data: piece(0) });
    return;
  }
  const rid = await invoke<unknown>(WRITE, { path, data: piece(0), more: true });
  if (typeof rid !== "number") throw new Error("La aplicación de escritorio no abrió el archivo para escribirlo");
  for (let start = SAVE_PIECE_BYTES; start < content.length; start += SAVE_PIECE_BYTES) {
    const more = start + SAVE_PIECE_BYTES < content.length;
    await invoke(WRITE, more ? { path, data: piece(start), rid, more } : { path, data: piece(start), rid });
  }
}

async function saveThroughShell(content: Uint8Array, fileName: string): Promise<SaveOutcome> {
  const chosen = await invoke<unknown>("plugin:dialog|save", { options: { title: "Guardar respuesta", defaultPath: fileName } });
  if (chosen === null || chosen === undefined) return "cancelled";
  if (typeof chosen !== "string") throw new Error("El diálogo de guardado devolvió una ruta inválida");
  // The dialog admitted exactly this path to the file plugin's scope.
  await writeInPieces(chosen, content);
  return "saved";
}

function downloadInBrowser(content: Uint8Array, fileName: string): SaveOutcome {
  // Bytes, not a string: a blob copies them as they are, where a string would be encoded on the page first.
  const url = URL.createObjectURL(new Blob([content as BlobPart], { type: "text/plain;charset=utf-8" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(url);
  }
  return "downloaded";
}

/** Writes a text's UTF-8 bytes to a file the user picks in the desktop shell, or starts a download in the browser. */
export function saveResponseToFile(content: Uint8Array, fileName: string): Promise<SaveOutcome> {
  if (isDesktopShell()) return saveThroughShell(content, fileName);
  return Promise.resolve().then(() => downloadInBrowser(content, fileName));
}
