import { utf8ByteLength } from "./byte-size";
import type { ResponseSnapshot, SendBody, TransferStats } from "./send-types";

export function headerLines(headers: Record<string, string>): string {
  return Object.entries(headers)
    .map(([name, value]) => `${name}:${value}`)
    .join("\n");
}

function bodyByteEstimate(body: SendBody): number {
  if (body === null || body === "") return 0;
  if (typeof body === "string") return utf8ByteLength(body);
  if (body instanceof Uint8Array) return body.length;
  if (body.kind === "urlencoded") return utf8ByteLength(new URLSearchParams(body.pairs).toString());
  let total = 0;
  for (const part of body.parts) total += part.kind === "text" ? utf8ByteLength(part.value) : part.bytes.length;
  return total;
}

/** Headers as lines, every query entry (empty ones too) and the body; no multipart framing. */
export function estimateRequestBytes(headers: Record<string, string>, query: Record<string, string>, body: SendBody): number {
  const queryText = new URLSearchParams(Object.entries(query)).toString();
  return utf8ByteLength(headerLines(headers)) + utf8ByteLength(queryText) + bodyByteEstimate(body);
}

export function transferStats(requestBytes: number, response: ResponseSnapshot): TransferStats {
  const responseBytes = utf8ByteLength(headerLines(response.headers)) + response.body.byteLength;
  const seconds = Math.max((response.durationMs || 1) / 1000, 0.001);
  return { requestBytes, responseBytes, uploadBps: requestBytes / seconds, downloadBps: responseBytes / seconds };
}
