import { Copy, Download, Loader2 } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import type { BodyFormat, BodyView, ResponseTab } from "@/shared/http/response-format";
import { responseFileName, responseViewBytes, responseViewText } from "@/shared/http/response-text";
import { saveFailureText } from "@/shared/http/save-failure";
import { saveResponseToFile } from "@/shared/http/save-response";
import { Button } from "@/ui/button";
import type { ResponseSnapshot } from "@/shared/http/send-types";
import type { ResponseArea } from "./use-send-request";

/**
 * A view of a body held in the body worker is written there and comes as UTF-8 bytes, which a
 * clipboard item takes as they are; it also arrives after the click's moment has passed, when an
 * engine that wants a user gesture for clipboard writes (WebKit) refuses writeText, while a
 * clipboard item takes the pending content within the click.
 */
async function copyToClipboard(tab: ResponseTab, shown: ResponseSnapshot, view: BodyView, format: BodyFormat): Promise<void> {
  const madeInWorker = tab === "body" && shown.body.held === "worker";
  if (madeInWorker && typeof ClipboardItem === "function" && typeof navigator.clipboard.write === "function") {
    const bytes = responseViewBytes(tab, shown, view, format);
    const blob = bytes.then((value) => new Blob([value as BlobPart], { type: "text/plain" }));
    await navigator.clipboard.write([new ClipboardItem({ "text/plain": blob })]);
    return;
  }
  await navigator.clipboard.writeText(await responseViewText(tab, shown, view, format));
}

type Action = "copy" | "download";

const workingTexts: Record<Action, string> = {
  copy: "Copiando respuesta…",
  download: "Preparando archivo…",
};

/**
 * "Copiar respuesta" and "Descargar" for what the area shows. The text of a large view takes
 * seconds to write (a hex dump of megabytes holds tens of millions of characters): while it is
 * written the button shows that it works and a notification says so, then gives way to the outcome.
 */
export function ResponseActions({ area }: { area: ResponseArea }) {
  const { response, tab, view, format } = area;
  const [working, setWorking] = useState<Action | null>(null);

  async function run(action: Action, work: (shown: ResponseSnapshot, notice: string | number) => Promise<void>) {
    if (!response || working) return;
    setWorking(action);
    const notice = toast.loading(workingTexts[action]);
    try {
      await work(response, notice);
    } finally {
      setWorking(null);
    }
  }

  const copy = () =>
    run("copy", async (shown, notice) => {
      try {
        await copyToClipboard(tab, shown, view, format);
        toast.success("Copiado al portapapeles", { id: notice });
      } catch {
        toast.error("No se pudo copiar", { id: notice });
      }
    });

  const download = () =>
    run("download", async (shown, notice) => {
      try {
        const outcome = await saveResponseToFile(
          await responseViewBytes(tab, shown, view, format),
          responseFileName(tab, shown.status, view, format),
        );
        if (outcome === "saved") toast.success("Archivo guardado", { id: notice });
        else if (outcome === "downloaded") toast.success("Descarga iniciada", { id: notice });
        else toast.dismiss(notice);
      } catch (failure) {
        toast.error(saveFailureText(failure), { id: notice });
      }
    });

  const icon = (action: Action, Idle: typeof Copy) =>
    working === action ? <Loader2 aria-hidden className="animate-spin" /> : <Idle aria-hidden />;

  return (
    <div className="ml-auto flex items-center gap-1.5">
      <Button type="button" variant="outline" size="sm" disabled={!response || working !== null} aria-busy={working === "copy"} onClick={() => void copy()}>
        {icon("copy", Copy)}
        Copiar respuesta
      </Button>
      <Button type="button" variant="outline" size="sm" disabled={!response || working !== null} aria-busy={working === "download"} onClick={() => void download()}>
        {icon("download", Download)}
        Descargar
      </Button>
    </div>
  );
}
