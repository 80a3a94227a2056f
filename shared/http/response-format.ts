export const bodyViews = [
  { value: "pretty", label: "Pretty" },
  { value: "raw", label: "Raw" },
  { value: "preview", label: "Preview" },
  { value: "hex", label: "Hex" },
  { value: "base64", label: "Base64" },
] as const;
export type BodyView = (typeof bodyViews)[number]["value"];

export const bodyFormats = [
  { value: "json", label: "JSON" },
  { value: "xml", label: "XML" },
  { value: "html", label: "HTML" },
  { value: "javascript", label: "JavaScript" },
  { value: "markdown", label: "Markdown" },
  { value: "text", label: "Text" },
] as const;
export type BodyFormat = (typeof bodyFormats)[number]["value"];

export type ResponseTab = "body" | "headers" | "cookies";

export function formatFromContentType(contentType: string | undefined | null): BodyFormat {
  const type = (contentType ?? "").toLowerCase();
  if (type.includes("json")) return "json";
  if (type.includes("xml") || type.includes("svg")) return "xml";
  if (type.includes("html")) return "html";
  if (type.includes("javascript") || type.includes("ecmascript") || type.includes("typescript")) return "javascript";
  if (type.includes("markdown")) return "markdown";
  return "text";
}

/** The parsed JSON value of the text, or undefined when it is blank or no JSON. */
export function parseJsonText(text: string): { value: unknown } | undefined {
  if (text.trim() === "") return undefined;
  try {
    return { value: JSON.parse(text) as unknown };
  } catch {
    return undefined;
  }
}

export function prettyJsonIfJson(text: string, format: BodyFormat): string {
  if (format !== "json") return text;
  const parsed = parseJsonText(text);
  return parsed ? `${JSON.stringify(parsed.value, null, 2)}\n` : text;
}
