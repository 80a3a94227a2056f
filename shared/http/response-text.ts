import { queryBody } from "./body/hold-body";
import { utf8Bytes } from "./byte-size";
import type { BodyFormat, BodyView, ResponseTab } from "./response-format";
import type { ResponseSnapshot } from "./send-types";

/** Every cookie the answer set, one per value, in the order the headers give them. */
export function responseCookies(headers: Record<string, string>): string[] {
  const cookies: string[] = [];
  for (const [name, value] of Object.entries(headers)) {
    if (name.toLowerCase() !== "set-cookie") continue;
    cookies.push(...value.split("\n").filter((piece) => piece !== ""));
  }
  return cookies;
}

/**
 * What "Copiar respuesta" copies and "Descargar" saves for what is on screen; the body's text is
 * made where the body is held, so a large one is written in the body worker.
 */
export async function responseViewText(tab: ResponseTab, response: ResponseSnapshot, view: BodyView, format: BodyFormat): Promise<string> {
  if (tab === "headers") return `${JSON.stringify(response.headers, null, 2)}\n`;
  if (tab === "cookies") {
    const cookies = responseCookies(response.headers);
    return `${cookies.length > 0 ? cookies.join("\n") : "(sin cookies visibles)"}\n`;
  }
  return queryBody(response.body, { kind: "view-text", view, format });
}

/**
 * `responseViewText` as UTF-8 bytes. A large body's view is written and encoded in the body worker:
 * the page never builds the string of tens of millions of characters that a hex dump can be, nor
 * encodes it (a blob made from such a string held Chromium's page for 1.6 s).
 */
export async function responseViewBytes(tab: ResponseTab, response: ResponseSnapshot, view: BodyView, format: BodyFormat): Promise<Uint8Array> {
  if (tab !== "body") return utf8Bytes(await responseViewText(tab, response, view, format));
  return queryBody(response.body, { kind: "view-bytes", view, format });
}

const formatExtensions: Record<BodyFormat, string> = {
  json: "json",
  xml: "xml",
  html: "html",
  javascript: "js",
  markdown: "md",
  text: "txt",
};

export function responseFileName(tab: ResponseTab, status: number, view: BodyView, format: BodyFormat, now = Date.now()): string {
  if (tab === "headers") return `response-${status}-headers-${now}.json`;
  if (tab === "cookies") return `response-${status}-cookies-${now}.txt`;
  if (view === "hex") return `response-${status}-body-${now}.hex.txt`;
  if (view === "base64") return `response-${status}-body-${now}.b64.txt`;
  return `response-${status}-body-${now}.${formatExtensions[format] ?? "txt"}`;
}
