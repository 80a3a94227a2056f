import { resolveTemplate, type VariableMap } from "@/shared/collections/variables";
import type { EditorState } from "@/shared/request/editor-state";
import { base64ToBytes, bytesToBase64 } from "./base64";
import { utf8Bytes } from "./byte-size";
import { enabledRowsToObject } from "./enabled-rows";
import { unsendableHeader } from "./header-characters";
import type { MultipartPart, SendBody, SendRequest } from "./send-types";

/** A request that is not sent: what the error line and the error notification say. */
export interface SendRefusal {
  errorLine: string;
  notification: string;
}

export type BuiltSend = { ok: true; request: SendRequest & { headers: Record<string, string>; query: Record<string, string>; body: SendBody } } | { ok: false; refusal: SendRefusal };

interface BuiltBody {
  body: SendBody;
  contentType: string | null;
}

const refuse = (errorLine: string, notification = errorLine): { ok: false; refusal: SendRefusal } => ({
  ok: false,
  refusal: { errorLine, notification },
});

const rawContentTypes: Record<string, string> = {
  json: "application/json",
  html: "text/html; charset=utf-8",
  xml: "application/xml; charset=utf-8",
};

/** Strict base64 (with or without padding); atob alone lets some malformed texts through. */
function decodeBase64(text: string): Uint8Array | null {
  const compact = text.replace(/\s+/g, "");
  if (compact.length % 4 === 1 || !/^[A-Za-z0-9+/]*={0,2}$/.test(compact)) return null;
  try {
    return base64ToBytes(compact);
  } catch {
    return null;
  }
}

function parsesAsJson(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(text) as unknown };
  } catch {
    return { ok: false };
  }
}

function buildBody(state: EditorState, resolve: (text: string) => string): { ok: true; built: BuiltBody } | { ok: false; refusal: SendRefusal } {
  const none = { ok: true as const, built: { body: null, contentType: null } };
  switch (state.bodyMainMode) {
    case "raw": {
      // The check reads the text as typed: an unquoted placeholder is no JSON even when defined.
      if (state.rawSubtype === "json" && !parsesAsJson(state.body === "" ? "{}" : state.body).ok) {
        return refuse("Body JSON inválido.", "Body JSON inválido");
      }
      const contentType = rawContentTypes[state.rawSubtype] ?? "text/plain; charset=utf-8";
      return { ok: true, built: { body: resolve(state.body), contentType } };
    }
    case "urlencoded": {
      const pairs: [string, string][] = state.urlEncodedRows
        .filter((row) => row.enabled && row.key.trim() !== "")
        .map((row) => [row.key.trim(), resolve(row.value)]);
      return { ok: true, built: { body: { kind: "urlencoded", pairs }, contentType: "application/x-www-form-urlencoded; charset=utf-8" } };
    }
    case "form-data": {
      const parts: MultipartPart[] = [];
      for (const row of state.formBodyRows) {
        const name = row.key.trim();
        if (!row.enabled || name === "") continue;
        if (row.valueType === "file") {
          if (row.fileBase64 === "") continue;
          const bytes = decodeBase64(row.fileBase64);
          if (!bytes) return refuse(`Archivo inválido en form-data: ${name}`);
          parts.push({ kind: "file", name, fileName: row.fileName || "archivo.bin", bytes });
        } else {
          parts.push({ kind: "text", name, value: resolve(row.value) });
        }
      }
      return { ok: true, built: { body: { kind: "multipart", parts }, contentType: null } };
    }
    case "graphql": {
      // Substitution comes first here, so a placeholder may stand for a number.
      const variables = parsesAsJson(resolve(state.graphQlVars === "" ? "{}" : state.graphQlVars));
      if (!variables.ok) return refuse("GraphQL variables: JSON inválido.", "Variables GraphQL inválidas");
      const body = JSON.stringify({ query: resolve(state.graphQlQuery), variables: variables.value });
      return { ok: true, built: { body, contentType: "application/json" } };
    }
    case "binary": {
      if (state.binaryBase64.trim() === "") return refuse("Selecciona un archivo para Body binary.", "Falta archivo binary");
      const bytes = decodeBase64(state.binaryBase64);
      if (!bytes) return refuse("Binary: datos base64 inválidos.", "Base64 inválido");
      return { ok: true, built: { body: bytes, contentType: state.binaryLabel !== "" ? "application/octet-stream" : null } };
    }
    default:
      return none;
  }
}

function basicCredentials(state: EditorState, resolve: (text: string) => string): string {
  return bytesToBase64(utf8Bytes(`${resolve(state.basicUsername)}:${resolve(state.basicPassword)}`));
}

function authorization(state: EditorState, resolve: (text: string) => string): string | null {
  if (state.authType === "bearer" && state.bearerToken.trim() !== "") return `Bearer ${resolve(state.bearerToken).trim()}`;
  if (state.authType === "basic" && (state.basicUsername.trim() !== "" || state.basicPassword !== "")) {
    return `Basic ${basicCredentials(state, resolve)}`;
  }
  return null;
}

/** Sets the exact name, replacing a row of that exact spelling; other spellings stay earlier in order. */
function setExact(headers: Record<string, string>, name: string, value: string): void {
  delete headers[name];
  headers[name] = value;
}

/**
 * The request the editor describes, with the effective variables applied to the URL, the
 * authorisation and the body texts; parameter and header values go as typed. A header that no
 * engine can send is refused here, before anything goes out.
 */
export function buildSendRequest(state: EditorState, variables: VariableMap): BuiltSend {
  const resolve = (text: string) => resolveTemplate(text, variables);
  const method = (state.method || "GET").toUpperCase();
  const query = enabledRowsToObject(state.paramRows);
  const headers = enabledRowsToObject(state.headerRows);

  const auth = authorization(state, resolve);
  if (auth !== null) setExact(headers, "Authorization", auth);

  let body: SendBody = null;
  if (method !== "HEAD") {
    const built = buildBody(state, resolve);
    if (!built.ok) return built;
    body = built.built.body;
    if (built.built.contentType !== null) setExact(headers, "Content-Type", built.built.contentType);
  }
  const unsendable = unsendableHeader(headers);
  if (unsendable !== null) return refuse(unsendable);
  return { ok: true, request: { method: state.method, url: resolve(state.url), headers, query, body } };
}
