import { invoke } from "@/shared/bridge/invoke";
import { isDesktopShell } from "./desktop-shell";

export type SaveOutcome = "saved" | "downloaded" | "cancelled";

async function saveThroughShell(content: Uint8Array, fileName: string): Promise<SaveOutcome> {
  const chosen = await invoke<unknown>("plugin:dialog|save", { options: { title: "Guardar respuesta", defaultPath: fileName } });
  if (chosen === null || chosen === undefined) return "cancelled";
  if (typeof chosen !== "string") throw new Error("El diálogo de guardado devolvió una ruta inválida");
  // The dialog admitted exactly this path to the file plugin's scope.
  // A byte array of the page's own realm: the wire turns only those into Base64.
  await invoke("plugin:fs|write_text_file", { path: chosen, data: new Uint8Array(content) });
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
