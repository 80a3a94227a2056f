import type { SnapshotFormRow, SnapshotRow } from "@/shared/stores/editor-snapshot";
import type { EditorState } from "./editor-state";
import { isJsonText } from "./json-syntax";
import { emptyBody, type RequestBody } from "./request-types";
import { rowsToStored } from "./rows";

/** Turns a typed text into the text to use; the identity keeps placeholders as typed. */
export type TextResolver = (text: string) => string;

const asTyped: TextResolver = (text) => text;

const parsesAsJson = (text: string): boolean => text === "" || isJsonText(text);

// The row modes' contents are JSON written without spaces, keys in the stored order.

/** Every form row in order, empty ones and switched-off ones included. */
export function formDataContent(rows: readonly SnapshotFormRow[]): string {
  const stored = rows.map((row) => ({
    key: row.key,
    active: row.enabled,
    type: row.valueType,
    value: row.value,
    fileName: row.fileName ?? "",
    fileBase64: row.fileBase64 ?? "",
  }));
  return JSON.stringify({ rows: stored });
}

/** The rows with a key, switched-off ones included (`active` false). */
export function urlEncodedContent(rows: readonly SnapshotRow[]): string {
  return JSON.stringify({ rows: rowsToStored(rows) });
}

/**
 * The body of the editor for its mode, with the raw text, the GraphQL query and its variables
 * passed through `resolve`. Nothing when a JSON raw body or the GraphQL variables do not parse
 * (checked on the typed text).
 */
function buildBody(state: EditorState, resolve: TextResolver): RequestBody | undefined {
  if (state.method.toUpperCase() === "HEAD") return emptyBody();
  switch (state.bodyMainMode) {
    case "urlencoded":
      return { mode: "urlencoded", content: urlEncodedContent(state.urlEncodedRows), meta: {} };
    case "form-data":
      return { mode: "form-data", content: formDataContent(state.formBodyRows), meta: {} };
    case "raw":
      if (state.rawSubtype === "json" && !parsesAsJson(state.body)) return undefined;
      return { mode: "raw", content: resolve(state.body), meta: { rawSubtype: state.rawSubtype } };
    case "graphql":
      if (!parsesAsJson(state.graphQlVars)) return undefined;
      return { mode: "graphql", content: resolve(state.graphQlQuery), meta: { variables: resolve(state.graphQlVars) } };
    case "binary":
      return { mode: "binary", content: state.binaryBase64, meta: { fileName: state.binaryLabel } };
    default:
      return emptyBody();
  }
}

/** The editor's body with every text as typed; what the change check and the saves store. */
export function buildComparableBody(state: EditorState): RequestBody | undefined {
  return buildBody(state, asTyped);
}

/** The editor's body with the raw text and the GraphQL texts resolved; what a send uses. */
export function buildResolvedBody(state: EditorState, resolve: TextResolver): RequestBody | undefined {
  return buildBody(state, resolve);
}
