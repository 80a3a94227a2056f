import { encodeMultipart } from "./multipart-body";
import type { SendBody } from "./send-types";

/** The body as both transports take it, with the content type that only the encoding can name. */
export interface TransportBody {
  body: BodyInit | null;
  /** A multipart form's type with its boundary; null where the caller's headers or the platform decide. */
  contentType: string | null;
}

export function transportBody(method: string, body: SendBody | undefined): TransportBody {
  if (method === "HEAD" || body === undefined || body === null || body === "") return { body: null, contentType: null };
  if (typeof body === "string") return { body, contentType: null };
  if (body instanceof Uint8Array) return { body: body as Uint8Array<ArrayBuffer>, contentType: null };
  if (body.kind === "urlencoded") return { body: new URLSearchParams(body.pairs), contentType: null };
  const encoded = encodeMultipart(body.parts);
  return { body: encoded.bytes as Uint8Array<ArrayBuffer>, contentType: encoded.contentType };
}
