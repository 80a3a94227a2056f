import { Copy, Download } from "lucide-react";
import { toast } from "sonner";
import { responseFileName, responseViewText } from "@/shared/http/response-text";
import { saveResponseToFile } from "@/shared/http/save-response";
import { Button } from "@/ui/button";
import type { ResponseArea } from "./use-send-request";

function failureMessage(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

/**
 * A text that the body worker writes arrives after the click's moment has passed, when an engine
 * that wants a user gesture for clipboard writes (WebKit) refuses writeText; a clipboard item takes
 * the pending text within the click instead.
 */
async function copyToClipboard(text: Promise<string>, madeInWorker: boolean): Promise<void> {
  if (madeInWorker && typeof ClipboardItem === "function" && typeof navigator.clipboard.write === "function") {
    const blob = text.then((value) => new Blob([value], { type: "text/plain" }));
    await navigator.clipboard.write([new ClipboardItem({ "text/plain": blob })]);
    return;
  }
  await navigator.clipboard.writeText(await text);
}

/** "Copiar respuesta" and "Descargar" for what the area shows. */
export function ResponseActions({ area }: { area: ResponseArea }) {
  const { response, tab, view, format } = area;

  async function copy() {
    if (!response) return;
    try {
      const madeInWorker = tab === "body" && response.body.held === "worker";
      await copyToClipboard(responseViewText(tab, response, view, format), madeInWorker);
      toast.success("Copiado al portapapeles");
    } catch {
      toast.error("No se pudo copiar");
    }
  }

  async function download() {
    if (!response) return;
    try {
      const outcome = await saveResponseToFile(
        await responseViewText(tab, response, view, format),
        responseFileName(tab, response.status, view, format),
      );
      if (outcome === "saved") toast.success("Archivo guardado");
      if (outcome === "downloaded") toast.success("Descarga iniciada");
    } catch (failure) {
      toast.error(failureMessage(failure, "Error al guardar"));
    }
  }

  return (
    <div className="ml-auto flex items-center gap-1.5">
      <Button type="button" variant="outline" size="sm" disabled={!response} onClick={() => void copy()}>
        <Copy aria-hidden />
        Copiar respuesta
      </Button>
      <Button type="button" variant="outline" size="sm" disabled={!response} onClick={() => void download()}>
        <Download aria-hidden />
        Descargar
      </Button>
    </div>
  );
}
