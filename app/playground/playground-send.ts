import { resolveTemplate, type VariableMap } from "@/shared/collections/variables";
import { browserTransport } from "@/shared/http/browser-transport";
import { isDesktopShell } from "@/shared/http/desktop-shell";
import { loadNativeTransport } from "@/shared/http/native-transport-loader";

export const INVALID_VARIABLES = "JSON de variables inválido.";
export const BODY_PREVIEW_LENGTH = 8000;

type Parsed = { ok: true; value: unknown } | { ok: false };

function parseVariables(variablesText: string): Parsed {
  try {
    return { ok: true, value: JSON.parse(variablesText) as unknown };
  } catch {
    return { ok: false };
  }
}

/**
 * The variables are whatever JSON the user typed, not only objects: a value that is no map (null
 * above all) makes the substitution fail as soon as the URL holds a placeholder, which is reported.
 */
function resolveWith(url: string, variables: unknown): string {
  return resolveTemplate(url, variables as VariableMap);
}

/** The URL as it would be sent; the URL as typed while the variables do not parse or do not apply. */
export function resolvedUrlPreview(url: string, variablesText: string): string {
  const parsed = parseVariables(variablesText);
  if (!parsed.ok) return url;
  try {
    return resolveWith(url, parsed.value);
  } catch {
    return url;
  }
}

/** The status line, then the beginning of the body. */
export function answerOutput(status: number, statusText: string, bodyText: string): string {
  const truncated = bodyText.length > BODY_PREVIEW_LENGTH;
  const shown = truncated ? bodyText.slice(0, BODY_PREVIEW_LENGTH) : bodyText;
  return `${status} ${statusText}\n\n${shown}${truncated ? "\n…(truncado)" : ""}`;
}

export function failureOutput(failure: unknown): string {
  return failure instanceof Error ? `${failure.name}: ${failure.message}` : String(failure);
}

/** Sends the method alone to the resolved URL and tells what came back, or how it failed. Never rejects. */
export async function sendPlayground(method: string, url: string, variablesText: string): Promise<string> {
  const parsed = parseVariables(variablesText);
  if (!parsed.ok) return INVALID_VARIABLES;
  try {
    const resolvedUrl = resolveWith(url, parsed.value);
    const transport = isDesktopShell() ? await loadNativeTransport() : browserTransport;
    const response = await transport(resolvedUrl, { method, headers: new Headers(), body: null });
    return answerOutput(response.status, response.statusText ?? "", await response.text());
  } catch (failure) {
    return failureOutput(failure);
  }
}
