import { invoke } from "@/shared/bridge/invoke";
import { utf8Bytes } from "./byte-size";
import { isDesktopShell } from "./desktop-shell";

export type SaveOutcome = "saved" | "downloaded" | "cancelled";

/** A text, or the UTF-8 bytes of one. */
export type SavedContent = string | Uint8Array;

async function saveThroughShell(content: SavedContent, fileName: string): Promise<SaveOutcome> {
  const chosen = await invoke<unknown>("plugin:dialog|save", { options: { title: "Guardar respuesta", defaultPath: fileName } });
  if (chosen === null || chosen === undefined) return "cancelled";
  if (typeof chosen !== "string") throw new Error("El diálogo de guardado devolvió una ruta inválida");
  // The dialog admitted exactly this path to the file plugin's scope.
  // A byte array of the page's own realm: the wire turns only those into Base64.
  await invoke("plugin:fs|write_text_file", { path: chosen, data: new Uint8Array(typeof content === "string" ? utf8Bytes(content) : content) });
  return "saved";
}

function downloadInBrowser(content: SavedContent, fileName: string): SaveOutcome {
  // A blob copies bytes as they are; from a string it would encode them on the page first.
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

/** Writes the text to a file the user picks in the desktop shell, or starts a download in the browser. */
export function saveResponseToFile(content: SavedContent, fileName: string): Promise<SaveOutcome> {
  if (isDesktopShell()) return saveThroughShell(content, fileName);
  return Promise.resolve().then(() => downloadInBrowser(content, fileName));
}
