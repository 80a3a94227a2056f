import { holdResponseBody, startBodyWorker } from "./body/hold-body";
import { isDesktopShell } from "./desktop-shell";
import { browserTransport } from "./browser-transport";
import { loadNativeTransport } from "./native-transport-loader";
import { transportBody } from "./request-body";
import { requestHeaders } from "./request-headers";
import { urlWithQuery } from "./request-url";
import { responseHeaderObject } from "./response-headers";
import type { ResponseSnapshot, SendRequest } from "./send-types";

/**
 * Sends one request through the desktop shell's native client or the web view's fetch and reads
 * the whole answer as text. Failures of the transport or of the body read reach the caller as they are.
 */
export async function quarnFetch(request: SendRequest): Promise<ResponseSnapshot> {
  const method = (request.method || "GET").toUpperCase();
  const url = urlWithQuery(request.url, request.query);
  const headers = requestHeaders(request.headers, request.body);
  const { body, contentType } = transportBody(method, request.body);
  if (contentType !== null) headers.set("content-type", contentType);

  // A large body goes to the body worker, which starts while the request is under way.
  void startBodyWorker();
  const usedNativeTransport = isDesktopShell();
  // Loading the native binding is not part of the measured time.
  const transport = usedNativeTransport ? await loadNativeTransport() : browserTransport;

  const started = performance.now();
  const response = await transport(url, { method, headers, body });
  // A browser keeps a blob's bytes out of the page, and the body worker reads them there: Chromium's
  // arrayBuffer() or text() of a 50 MB answer holds the page for about a second (its developer tools
  // show no body for an answer read as a blob). The desktop shell's body is put together in the page
  // from the bridge's chunks, so there its bytes are at hand.
  const bytes = usedNativeTransport ? await response.arrayBuffer() : await response.blob();
  const responseBody = await holdResponseBody(bytes);
  const finished = performance.now();

  return {
    status: response.status,
    statusText: response.statusText ?? "",
    headers: responseHeaderObject(response.headers),
    body: responseBody,
    durationMs: Math.round(finished - started),
    usedNativeTransport,
  };
}
