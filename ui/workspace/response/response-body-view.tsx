import { useState } from "react";
import { dumpLineCount, type DumpKind, type TextSource } from "@/shared/http/body/body-query";
import type { ResponseBody } from "@/shared/http/body/response-body";
import type { BodyFormat, BodyView } from "@/shared/http/response-format";
import { Empty, Failed, Preparing } from "./body-status";
import type { HighlightedFormat } from "./highlighted-rows";
import { JsonTree } from "./json-tree";
import { useBodyAnswer } from "./use-body-answer";
import { DRAWN_LINES, VirtualLines } from "./virtual-lines";
import { WrappedText } from "./wrapped-text";

const PREVIEW_NOTICE =
  "Vista Preview renderiza HTML. El formato seleccionado es distinto; igualmente se muestra el documento (solo confiable si el cuerpo es HTML).";

/**
 * The most of a document the preview frame is given, in UTF-16 code units. WebKit lays the frame's
 * document out on the page's own thread, and the time grows faster than the size: the first 64 K of
 * a binary body decoded as text blocked the window for over 200 ms and 256 K for seconds, while 32 K
 * of it took 50 ms and 128 K of HTML or JSON about 100. Chromium lays the frame out without
 * blocking the page.
 */
export const PREVIEW_DOCUMENT_LIMIT = 32 * 1024;

const numberFormat = new Intl.NumberFormat("es");

/** Why the frame shows only the document's beginning, and where the whole body is. */
function previewCutNotice(shown: number, length: number): string {
  return (
    `Vista Preview limitada: se muestran solo los primeros ${numberFormat.format(shown)} caracteres de ` +
    `${numberFormat.format(length)}, porque dibujar un documento tan grande bloquearía la ventana. ` +
    "Raw, Hex y Base64 muestran el cuerpo completo; «Copiar respuesta» y «Descargar» lo toman entero."
  );
}

// Lines are asked for in windows that start on a multiple of the drawn lines and span two of them,
// so scrolling asks again only once it leaves the window.
const DUMP_WINDOW_LINES = DRAWN_LINES * 2;

function PreformattedText({ body }: { body: ResponseBody }) {
  return <WrappedText body={body} source="body" label="Texto del cuerpo" />;
}

/** The hex or Base64 lines of the body's UTF-8 bytes, drawn only where they show. */
function DumpView({ body, dump, label }: { body: ResponseBody; dump: DumpKind; label: string }) {
  const [lineWindow, setLineWindow] = useState({ body, first: 0 });
  const first = lineWindow.body === body ? lineWindow.first : 0;
  const { answer, failure } = useBodyAnswer(body, { kind: "dump-lines", dump, first, count: DUMP_WINDOW_LINES });
  if (body.byteLength === 0) return <Empty />;
  if (failure) return <Failed text={failure} />;
  if (!answer) return <Preparing />;
  const count = dumpLineCount(dump, body.byteLength);
  const line = (index: number) => {
    const text = answer.lines[index - answer.first];
    if (text === undefined) return "";
    return index < count - 1 ? `${text}\n` : text;
  };
  const follow = (firstDrawn: number) => {
    const start = Math.floor(firstDrawn / DRAWN_LINES) * DRAWN_LINES;
    if (start !== first) setLineWindow({ body, first: start });
  };
  return <VirtualLines label={label} count={count} line={line} onFirstLine={follow} />;
}

function PreviewView({ body, format }: { body: ResponseBody; format: BodyFormat }) {
  const { answer, failure } = useBodyAnswer(body, { kind: "document", limit: PREVIEW_DOCUMENT_LIMIT });
  if (failure) return <Failed text={failure} />;
  if (!answer) return <Preparing />;
  if (answer.text === "") return <Empty />;
  return (
    <div className="flex flex-col gap-2">
      {format !== "html" && <p className="text-xs text-amber-300">{PREVIEW_NOTICE}</p>}
      {answer.text.length < answer.length && <p className="text-xs text-amber-300">{previewCutNotice(answer.text.length, answer.length)}</p>}
      {/* Every sandbox restriction stays on: the answer's page may not run, submit or navigate. */}
      <iframe title="Preview HTML" sandbox="" srcDoc={answer.text} className="h-[50vh] w-full rounded-md border border-border bg-white" />
    </div>
  );
}

function HighlightedText({ body, format, source }: { body: ResponseBody; format: HighlightedFormat; source: TextSource }) {
  return <WrappedText body={body} source={source} format={format} label="Cuerpo resaltado" />;
}

/** JSON as a tree when it is an object or an array, else its pretty-printed text. */
function JsonView({ body }: { body: ResponseBody }) {
  const { answer, failure } = useBodyAnswer(body, { kind: "json-root" });
  if (failure) return <Failed text={failure} />;
  if (!answer) return <Preparing />;
  if (answer.container) return <JsonTree body={body} root={answer.container} />;
  return <HighlightedText body={body} format="json" source="pretty-json" />;
}

function PrettyView({ body, format }: { body: ResponseBody; format: BodyFormat }) {
  if (format === "text") return body.textLength === 0 ? <Empty /> : <PreformattedText body={body} />;
  if (format === "json") return <JsonView body={body} />;
  return <HighlightedText body={body} format={format} source="body" />;
}

/** The body in the chosen view; only that view is computed, and only what it shows. */
export function ResponseBodyView({ body, view, format }: { body: ResponseBody; view: BodyView; format: BodyFormat }) {
  switch (view) {
    case "raw":
      return <PreformattedText body={body} />;
    // Keyed, so neither dump shows the other's lines while its own are on the way.
    case "hex":
      return <DumpView key="hex" body={body} dump="hex" label="Volcado hexadecimal" />;
    case "base64":
      return <DumpView key="base64" body={body} dump="base64" label="Base64" />;
    case "preview":
      return <PreviewView body={body} format={format} />;
    default:
      return <PrettyView body={body} format={format} />;
  }
}
