import { bytesToBase64 } from "../base64";
import { hexDumpBytes } from "../hex-dump";
import type { BodyFormat, BodyView } from "../response-format";
import type { DecodedBody } from "./decoded-body";

/** What "Copiar respuesta" copies and "Descargar" saves of the body in the given view and format. */
export function bodyViewText(body: DecodedBody, view: BodyView, format: BodyFormat): string {
  const { text } = body;
  if (view === "hex") return hexDumpBytes(body.utf8);
  if (view === "base64") return text === "" ? "" : bytesToBase64(body.utf8);
  if (view === "pretty" && format === "json") return text.trim() === "" ? "" : body.prettyJson;
  return text;
}
