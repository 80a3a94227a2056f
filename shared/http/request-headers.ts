import type { SendBody } from "./send-types";

function isForm(body: SendBody | undefined, kind: "urlencoded" | "multipart"): boolean {
  return typeof body === "object" && body !== null && !(body instanceof Uint8Array) && body.kind === kind;
}

/**
 * The caller's headers in order, later names replacing earlier ones in any letter case. A form's
 * length is the transport's to write, and a multipart form's type comes with its encoding (the type
 * carries the boundary).
 */
export function requestHeaders(headers: Record<string, unknown> | undefined, body: SendBody | undefined): Headers {
  const urlEncoded = isForm(body, "urlencoded");
  const multipart = isForm(body, "multipart");
  const result = new Headers();
  for (const [name, value] of Object.entries(headers ?? {})) {
    if (name === "" || value === null || value === undefined) continue;
    const lowerName = name.toLowerCase();
    if (lowerName === "content-length" && (urlEncoded || multipart)) continue;
    if (lowerName === "content-type" && multipart) continue;
    result.set(name, String(value));
  }
  return result;
}
