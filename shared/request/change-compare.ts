import type { EditorRow, EditorState } from "./editor-state";
import { isBlank, isJsonObject, textOr, type JsonObject } from "./json-values";
import {
  emptyBody,
  noAuth,
  type KeyValueRow,
  type RequestAuth,
  type RequestBody,
  type RequestPayload,
} from "./request-types";

/** The shape both sides of the change check are brought into before comparing. */
export type ComparableRequest = Omit<RequestPayload, "environmentId" | "tests">;

/** The request a fresh draft is compared with. */
export const EMPTY_COMPARABLE_REQUEST: Readonly<ComparableRequest> = Object.freeze({
  name: "",
  method: "GET",
  url: "",
  headers: [],
  queryParams: [],
  body: emptyBody(),
  auth: noAuth(),
});

/** Only the meta fields that the mode uses, so that leftovers of other modes do not count as changes. */
export function bodyMetaForMode(mode: string, meta: JsonObject): JsonObject {
  switch (mode) {
    case "raw": {
      const subtype = meta.rawSubtype;
      return subtype !== undefined && subtype !== null && String(subtype) !== "" ? { rawSubtype: String(subtype) } : {};
    }
    case "graphql":
      return typeof meta.variables === "string" ? { variables: meta.variables } : {};
    case "binary":
      return typeof meta.fileName === "string" ? { fileName: meta.fileName } : {};
    default:
      return {};
  }
}

function comparableBody(body: unknown): RequestBody {
  const source = isJsonObject(body) ? body : {};
  const mode = textOr(source.mode, "none");
  const meta = isJsonObject(source.meta) ? source.meta : {};
  return { mode, content: textOr(source.content, ""), meta: bodyMetaForMode(mode, meta) };
}

export function storedRowsForCompare(rows: unknown): KeyValueRow[] {
  if (!Array.isArray(rows)) return [];
  return rows.filter(isJsonObject).flatMap((row) => {
    const key = textOr(row.key, "").trim();
    return key === "" ? [] : [{ key, value: textOr(row.value, ""), active: row.active !== false }];
  });
}

export function editorRowsForCompare(rows: readonly EditorRow[]): KeyValueRow[] {
  return rows.flatMap((row) => {
    const key = row.key.trim();
    return key === "" ? [] : [{ key, value: row.value, active: row.enabled }];
  });
}

function bearerAuth(token: string): RequestAuth {
  return isBlank(token) ? noAuth() : { type: "bearer", config: { token: token.trim() } };
}

function basicAuth(username: string, password: string): RequestAuth {
  return isBlank(username) && password === ""
    ? noAuth()
    : { type: "basic", config: { username: username.trim(), password } };
}

function comparableStoredAuth(auth: unknown): RequestAuth {
  const source = isJsonObject(auth) ? auth : {};
  const type = source.type === undefined || source.type === null ? "none" : String(source.type);
  const config = isJsonObject(source.config) ? source.config : {};
  switch (type) {
    case "none":
      return noAuth();
    case "bearer":
      return bearerAuth(textOr(config.token, ""));
    case "basic":
      return basicAuth(textOr(config.username, ""), textOr(config.password, ""));
    default:
      return { type, config };
  }
}

/** A stored request (or the back end's raw object) brought into the comparable shape. */
export function normalizeStoredRequest(request: unknown): ComparableRequest {
  const source = isJsonObject(request) ? request : {};
  return {
    name: textOr(source.name, "").trim(),
    method: textOr(source.method, "GET").toUpperCase(),
    url: textOr(source.url, "").trim(),
    headers: storedRowsForCompare(source.headers),
    queryParams: storedRowsForCompare(source.queryParams),
    body: comparableBody(source.body),
    auth: comparableStoredAuth(source.auth),
  };
}

/** The editor's authorisation as it would be stored, fields as typed. */
export function editorAuth(state: Pick<EditorState, "authType" | "bearerToken" | "basicUsername" | "basicPassword">): RequestAuth {
  if (state.authType === "bearer") return bearerAuth(state.bearerToken);
  if (state.authType === "basic") return basicAuth(state.basicUsername, state.basicPassword);
  return noAuth();
}

/** The editor state brought into the comparable shape, with the given name and body. */
export function normalizeEditorRequest(state: EditorState, name: string, body: RequestBody): ComparableRequest {
  return {
    name: name.trim(),
    method: state.method.toUpperCase(),
    url: state.url.trim(),
    headers: editorRowsForCompare(state.headerRows),
    queryParams: editorRowsForCompare(state.paramRows),
    body: comparableBody(body),
    auth: editorAuth(state),
  };
}
