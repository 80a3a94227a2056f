import { bytesToBase64 } from "@/shared/http/base64";
import { hexDumpLine, hexLineCount } from "@/shared/http/hex-dump";
import { prettyJsonIfJson, type BodyFormat, type BodyView } from "@/shared/http/response-format";
import { jsonContainer } from "./derived-body";
import { HighlightedCode } from "./highlighted-code";
import { JsonTree } from "./json-tree";
import { PagedText } from "./paged-text";
import { useBodyBytes } from "./use-body-bytes";
import { VirtualLines } from "./virtual-lines";

// 57 bytes give 76 characters with no padding inside: the lines join into the whole encoding.
const BASE64_BYTES_PER_LINE = 57;

const PREVIEW_NOTICE =
  "Vista Preview renderiza HTML. El formato seleccionado es distinto; igualmente se muestra el documento (solo confiable si el cuerpo es HTML).";

function Empty() {
  return <p className="text-sm text-muted-foreground">(vacío)</p>;
}

function PreformattedText({ text }: { text: string }) {
  return (
    <PagedText text={text}>
      {(shown) => <pre className="m-0 overflow-auto whitespace-pre-wrap break-all rounded-md bg-black/30 p-3 font-mono text-xs">{shown}</pre>}
    </PagedText>
  );
}

function Preparing() {
  return <p className="text-sm text-muted-foreground">Preparando vista…</p>;
}

function HexView({ text }: { text: string }) {
  const bytes = useBodyBytes(text);
  if (!bytes) return <Preparing />;
  if (bytes.length === 0) return <Empty />;
  return <VirtualLines label="Volcado hexadecimal" count={hexLineCount(bytes)} line={(index) => hexDumpLine(bytes, index)} />;
}

function Base64View({ text }: { text: string }) {
  const bytes = useBodyBytes(text);
  if (!bytes) return <Preparing />;
  if (bytes.length === 0) return <Empty />;
  const line = (index: number) => bytesToBase64(bytes.subarray(index * BASE64_BYTES_PER_LINE, (index + 1) * BASE64_BYTES_PER_LINE));
  return <VirtualLines label="Base64" count={Math.ceil(bytes.length / BASE64_BYTES_PER_LINE)} line={line} />;
}

function PreviewView({ text, format }: { text: string; format: BodyFormat }) {
  const documentText = text.trim();
  if (documentText === "") return <Empty />;
  return (
    <div className="flex flex-col gap-2">
      {format !== "html" && <p className="text-xs text-amber-300">{PREVIEW_NOTICE}</p>}
      {/* Every sandbox restriction stays on: the answer's page may not run, submit or navigate. */}
      <iframe title="Preview HTML" sandbox="" srcDoc={documentText} className="h-[50vh] w-full rounded-md border border-border bg-white" />
    </div>
  );
}

function PrettyView({ text, format }: { text: string; format: BodyFormat }) {
  if (format === "text") return text === "" ? <Empty /> : <PreformattedText text={text} />;
  if (format === "json") {
    const container = jsonContainer(text);
    if (container !== undefined) return <JsonTree value={container} />;
  }
  const pretty = prettyJsonIfJson(text, format);
  return (
    <PagedText text={pretty === "" ? " " : pretty}>
      {(shown) => <HighlightedCode text={shown} format={format} />}
    </PagedText>
  );
}

/** The body in the chosen view; only that view is computed. */
export function ResponseBodyView({ text, view, format }: { text: string; view: BodyView; format: BodyFormat }) {
  switch (view) {
    case "raw":
      return <PreformattedText text={text} />;
    case "hex":
      return <HexView text={text} />;
    case "base64":
      return <Base64View text={text} />;
    case "preview":
      return <PreviewView text={text} format={format} />;
    default:
      return <PrettyView text={text} format={format} />;
  }
}
