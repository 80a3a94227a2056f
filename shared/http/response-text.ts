import { bytesToBase64 } from "./base64";
import { utf8Bytes } from "./byte-size";
import { hexDump } from "./hex-dump";
import { parseJsonText, type BodyFormat, type BodyView, type ResponseTab } from "./response-format";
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

/** The base64 of the text's UTF-8 bytes; nothing for an empty text. */
export function bodyBase64(text: string): string {
  return text === "" ? "" : bytesToBase64(utf8Bytes(text));
}

/** What "Copiar respuesta" copies and "Descargar" saves for what is on screen. */
export function responseViewText(tab: ResponseTab, response: ResponseSnapshot, view: BodyView, format: BodyFormat): string {
  if (tab === "headers") return `${JSON.stringify(response.headers, null, 2)}\n`;
  if (tab === "cookies") {
    const cookies = responseCookies(response.headers);
    return `${cookies.length > 0 ? cookies.join("\n") : "(sin cookies visibles)"}\n`;
  }
  const text = response.bodyText;
  if (view === "hex") return hexDump(text);
  if (view === "base64") return bodyBase64(text);
  if (view === "pretty" && format === "json") {
    if (text.trim() === "") return "";
    const parsed = parseJsonText(text);
    return parsed ? `${JSON.stringify(parsed.value, null, 2)}\n` : text;
  }
  return text;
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
