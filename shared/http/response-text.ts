import { queryBody } from "./body/hold-body";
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
