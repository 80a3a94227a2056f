/** A file's name with its bytes in standard base64. */
export interface ChosenFile {
  fileName: string;
  fileBase64: string;
}

/** The text after a data URL's first comma: the payload's base64 (the whole text without a comma). */
export function base64FromDataUrl(dataUrl: string): string {
  const comma = dataUrl.indexOf(",");
  return comma < 0 ? dataUrl : dataUrl.slice(comma + 1);
}

/** Reads a file the user chose as a data URL; rejects when the browser cannot read it. */
export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : "");
    reader.onerror = () => reject(reader.error ?? new Error("No se pudo leer el archivo"));
    reader.readAsDataURL(file);
  });
}

/** The chosen file as name and base64, or null when it cannot be read. */
export async function readChosenFile(file: File): Promise<ChosenFile | null> {
  try {
    return { fileName: file.name, fileBase64: base64FromDataUrl(await readFileAsDataUrl(file)) };
  } catch {
    return null;
  }
}

/**
 * Opens the browser's file chooser for one file at once. Resolves with the file, or null when the
 * user cancels (browsers that announce no cancel leave the promise pending, which changes nothing).
 */
export function chooseBrowserFile(): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.addEventListener("change", () => resolve(input.files?.[0] ?? null), { once: true });
    input.addEventListener("cancel", () => resolve(null), { once: true });
    input.click();
  });
}
