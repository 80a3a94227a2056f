import { formatByteSize } from "@/shared/http/byte-size";
import type { ResponseSnapshot, TransferStats } from "@/shared/http/send-types";
import { Badge } from "@/ui/badge";
import { cn } from "@/ui/cn";

function statusTone(status: number): string {
  if (status >= 200 && status <= 299) return "border-emerald-500/40 bg-emerald-500/15 text-emerald-300";
  if (status >= 400) return "border-red-500/40 bg-red-500/15 text-red-300";
  return "border-amber-400/40 bg-amber-400/15 text-amber-300";
}

export function ResponseBadges({ response, stats }: { response: ResponseSnapshot; stats: TransferStats | null }) {
  return (
    <>
      <Badge className={statusTone(response.status)} title={response.statusText || undefined}>
        Status {response.status}
      </Badge>
      <Badge title="Tiempo hasta respuesta completa">Time {response.durationMs} ms</Badge>
      <Badge title="Tamaño UTF-8 del cuerpo (Body)">Size {formatByteSize(response.body.byteLength)}</Badge>
      {stats && (
        <Badge className="hidden md:inline-flex" title="Estimación de bytes enviados/recibidos (incl. cabeceras) durante la petición">
          ↑ {formatByteSize(Math.round(stats.uploadBps))}/s · ↓ {formatByteSize(Math.round(stats.downloadBps))}/s
        </Badge>
      )}
      <Badge
        className={cn(
          response.usedNativeTransport
            ? "border-emerald-500/40 bg-emerald-500/15 text-emerald-300"
            : "border-amber-400/40 bg-amber-400/15 text-amber-300",
        )}
      >
        {response.usedNativeTransport ? "HTTP nativo (escritorio)" : "fetch"}
      </Badge>
      {response.body.slowerRoad && (
        <Badge className="border-amber-400/40 bg-amber-400/15 text-amber-300" title={response.body.slowerRoad}>
          Vía lenta
        </Badge>
      )}
    </>
  );
}
