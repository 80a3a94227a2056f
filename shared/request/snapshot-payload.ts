import type { EditorSnapshot, SnapshotRow } from "@/shared/stores/editor-snapshot";
import { editorAuth } from "./change-compare";
import { formDataContent, urlEncodedContent } from "./request-body";
import { emptyBody, type KeyValueRow, type RequestBody, type RequestPayload } from "./request-types";
import { rowsToStored } from "./rows";

export const UNTITLED_REQUEST_NAME = "Sin título";

// Switched-off rows are stored with `active` false, as a single save does, so that saving
// everything never deletes a row the user only turned off.
const storedRows = (rows: readonly SnapshotRow[] | undefined): KeyValueRow[] => rowsToStored(rows ?? []);

function snapshotBody(snapshot: EditorSnapshot): RequestBody {
  switch (snapshot.bodyMainMode) {
    case "raw":
      return { mode: "raw", content: snapshot.body, meta: { rawSubtype: snapshot.rawSubtype } };
    case "form-data":
      return { mode: "form-data", content: formDataContent(snapshot.formBodyRows ?? []), meta: {} };
    case "urlencoded":
      return { mode: "urlencoded", content: urlEncodedContent(snapshot.urlEncodedRows ?? []), meta: {} };
    case "graphql":
      return { mode: "graphql", content: snapshot.graphQlQuery, meta: { variables: snapshot.graphQlVars } };
    case "binary":
      return { mode: "binary", content: snapshot.binaryBase64, meta: { fileName: snapshot.binaryLabel } };
    default:
      return emptyBody();
  }
}

/** A kept draft or edit buffer as the body of its save: nothing resolved, nothing validated. */
export function snapshotToPayload(snapshot: EditorSnapshot): RequestPayload {
  const name = (snapshot.draftTitle ?? "").trim();
  return {
    name: name === "" ? UNTITLED_REQUEST_NAME : name,
    method: snapshot.method,
    url: snapshot.url,
    headers: storedRows(snapshot.headerRows),
    queryParams: storedRows(snapshot.paramRows),
    body: snapshotBody(snapshot),
    auth: editorAuth({
      authType: snapshot.authType,
      bearerToken: snapshot.bearerToken ?? "",
      basicUsername: snapshot.basicUsername ?? "",
      basicPassword: snapshot.basicPassword ?? "",
    }),
  };
}
