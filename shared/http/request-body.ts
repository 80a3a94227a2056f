import type { SendBody } from "./send-types";

/** The body as both transports take it: forms become the platform's form objects. */
export function transportBody(method: string, body: SendBody | undefined): BodyInit | null {
  if (method === "HEAD" || body === undefined || body === null || body === "") return null;
  if (typeof body === "string") return body;
  if (body instanceof Uint8Array) return body as Uint8Array<ArrayBuffer>;
  if (body.kind === "urlencoded") return new URLSearchParams(body.pairs);
  const form = new FormData();
  for (const part of body.parts) {
    if (part.kind === "text") form.append(part.name, part.value);
    else form.append(part.name, new Blob([part.bytes as Uint8Array<ArrayBuffer>]), part.fileName);
  }
  return form;
}
