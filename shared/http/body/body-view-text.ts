import { bytesToBase64 } from "../base64";
import { utf8Bytes } from "../byte-size";
import { hexDumpBytes } from "../hex-dump";
import type { BodyFormat, BodyView } from "../response-format";
import type { DecodedBody } from "./decoded-body";

/** What "Copiar respuesta" copies and "Descargar" saves of the body in the given view and format. */
export function bodyViewText(body: DecodedBody, view: BodyView, format: BodyFormat): string {
  if (view === "hex") return hexDumpBytes(body.utf8);
  if (view === "base64") return body.textLength === 0 ? "" : bytesToBase64(body.utf8);
  if (view === "pretty" && format === "json") return body.text.trim() === "" ? "" : body.prettyJson;
  return body.text;
}

/** The same text as UTF-8 bytes; the raw text's are the body's own, encoded once. */
export function bodyViewBytes(body: DecodedBody, view: BodyView, format: BodyFormat): Uint8Array {
  if (view === "raw" || view === "preview" || (view === "pretty" && format !== "json")) return body.utf8;
  return utf8Bytes(bodyViewText(body, view, format));
}
