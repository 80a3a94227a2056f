import type { EditorSnapshot, RawSubtype } from "@/shared/stores/editor-snapshot";
import type { RequestDraft, RequestBuffer } from "@/shared/stores/request-drafts-store";
import {
  freshBodyFields,
  freshEditorState,
  newFormDataRow,
  newKeyValueRow,
  type BodyMainMode,
  type EditorBodyFields,
  type EditorFormRow,
  type EditorRow,
  type EditorState,
} from "./editor-state";
import { isJsonObject, parseJson, textOr, type JsonObject } from "./json-values";
import type { StoredRequest } from "./request-types";
import { newRowId } from "./row-id";
import { rowsFromStored } from "./rows";

const rawSubtypes: readonly RawSubtype[] = ["json", "text", "html", "xml"];
const bodyModes: readonly BodyMainMode[] = ["none", "raw", "form-data", "urlencoded", "graphql", "binary"];

function snapshotRows(rows: EditorSnapshot["paramRows"] | undefined): EditorRow[] {
  const list = rows ?? [];
  if (list.length === 0) return [newKeyValueRow()];
  return list.map((row) => ({ id: newRowId(), key: row.key ?? "", value: row.value ?? "", enabled: row.enabled !== false }));
}

function formRow(row: JsonObject, enabled: boolean, isFile: boolean): EditorFormRow {
  return {
    id: newRowId(),
    key: textOr(row.key, ""),
    enabled,
    valueType: isFile ? "file" : "text",
    value: textOr(row.value, ""),
    fileName: textOr(row.fileName, ""),
    fileBase64: textOr(row.fileBase64, ""),
  };
}

function snapshotFormRows(rows: EditorSnapshot["formBodyRows"] | undefined): EditorFormRow[] {
  const list = ((rows ?? []) as unknown[]).filter(isJsonObject);
  if (list.length === 0) return [newFormDataRow()];
  return list.map((row) => formRow(row, row.enabled !== false, row.valueType === "file"));
}

/** The editor state kept in a draft or an edit buffer, rows with new ids. */
export function stateFromSnapshot(snapshot: EditorSnapshot): EditorState {
  const authType = snapshot.authType === "bearer" || snapshot.authType === "basic" ? snapshot.authType : "none";
  const title = snapshot.draftTitle ?? "";
  return {
    method: snapshot.method,
    url: (snapshot.url ?? "").trim(),
    draftTitle: title,
    titleText: title,
    paramRows: snapshotRows(snapshot.paramRows),
    headerRows: snapshotRows(snapshot.headerRows),
    urlEncodedRows: snapshotRows(snapshot.urlEncodedRows),
    formBodyRows: snapshotFormRows(snapshot.formBodyRows),
    body: snapshot.body,
    bodyMainMode: bodyModes.includes(snapshot.bodyMainMode) ? snapshot.bodyMainMode : "none",
    rawSubtype: rawSubtypes.includes(snapshot.rawSubtype) ? snapshot.rawSubtype : "json",
    graphQlQuery: snapshot.graphQlQuery,
    graphQlVars: snapshot.graphQlVars,
    binaryLabel: snapshot.binaryLabel,
    binaryBase64: snapshot.binaryBase64,
    authType,
    bearerToken: authType === "bearer" ? (snapshot.bearerToken ?? "") : "",
    basicUsername: authType === "basic" ? (snapshot.basicUsername ?? "") : "",
    basicPassword: authType === "basic" ? (snapshot.basicPassword ?? "") : "",
  };
}

function storedContentRows(content: string): unknown[] | undefined {
  const parsed = parseJson(content);
  return isJsonObject(parsed) && Array.isArray(parsed.rows) ? parsed.rows : undefined;
}

/** The body fields of a stored body; every field the mode does not set keeps its fresh value. */
function bodyFieldsFromStored(request: StoredRequest): EditorBodyFields {
  const fields = freshBodyFields();
  const body: JsonObject = isJsonObject(request.body) ? request.body : {};
  const content = textOr(body.content, "");
  const meta: JsonObject = isJsonObject(body.meta) ? body.meta : {};
  switch (body.mode) {
    case "json":
      return { ...fields, bodyMainMode: "raw", rawSubtype: "json", body: content };
    case "raw": {
      const subtype = rawSubtypes.find((candidate) => candidate === meta.rawSubtype) ?? "text";
      return { ...fields, bodyMainMode: "raw", rawSubtype: subtype, body: content };
    }
    case "form-data": {
      const rows = (storedContentRows(content) ?? []).filter(isJsonObject);
      const formBodyRows = rows.length > 0 ? rows.map((row) => formRow(row, row.active !== false, row.type === "file")) : [newFormDataRow()];
      return { ...fields, bodyMainMode: "form-data", formBodyRows };
    }
    case "urlencoded": {
      const rows = storedContentRows(content);
      const urlEncodedRows = rows && rows.length > 0 ? rowsFromStored(rows) : [newKeyValueRow()];
      return { ...fields, bodyMainMode: "urlencoded", urlEncodedRows };
    }
    case "graphql":
      return { ...fields, bodyMainMode: "graphql", graphQlQuery: content, graphQlVars: textOr(meta.variables, "") };
    case "binary":
      return { ...fields, bodyMainMode: "binary", binaryBase64: content, binaryLabel: textOr(meta.fileName, "") };
    default:
      return { ...fields, bodyMainMode: "none", body: "" };
  }
}

/** The editor state of a request as the back end stores it. */
export function stateFromStoredRequest(request: StoredRequest): EditorState {
  const auth: JsonObject = isJsonObject(request.auth) ? request.auth : {};
  const config: JsonObject = isJsonObject(auth.config) ? auth.config : {};
  const name = textOr(request.name, "").trim();
  return {
    method: textOr(request.method, "GET"),
    url: textOr(request.url, "").trim(),
    draftTitle: name,
    titleText: name,
    paramRows: rowsFromStored(request.queryParams),
    headerRows: rowsFromStored(request.headers),
    ...bodyFieldsFromStored(request),
    authType: auth.type === "bearer" || auth.type === "basic" ? auth.type : "none",
    bearerToken: auth.type === "bearer" ? textOr(config.token, "") : "",
    basicUsername: auth.type === "basic" ? textOr(config.username, "") : "",
    basicPassword: auth.type === "basic" ? textOr(config.password, "") : "",
  };
}

export interface EditorLoadInputs {
  loadedRequest: StoredRequest | null;
  emptyDraftInitial: boolean;
  draftSessionId: string | null;
}

export interface EditorLoadSources {
  getDraft(draftId: string): RequestDraft | undefined;
  getRequestBuffer(requestId: string): RequestBuffer | undefined;
}

/**
 * What the editor shows for its inputs: the draft, else the stored request's edit buffer when
 * it holds pending edits, else fresh values without a stored request, else the stored request.
 * A buffer without pending edits gives way to the back end's copy so that a teammate's later
 * change is seen.
 */
export function loadEditorState(inputs: EditorLoadInputs, previous: EditorState, sources: EditorLoadSources): EditorState {
  const { loadedRequest, emptyDraftInitial, draftSessionId } = inputs;
  const draft = emptyDraftInitial && draftSessionId ? sources.getDraft(draftSessionId) : undefined;
  if (draft) return stateFromSnapshot(draft.snapshot);
  const buffer = loadedRequest ? sources.getRequestBuffer(loadedRequest.id) : undefined;
  if (buffer?.pendingEdits) return stateFromSnapshot(buffer.snapshot);
  if (!loadedRequest) {
    const fresh = freshEditorState();
    if (emptyDraftInitial) return { ...fresh, url: "", draftTitle: "", titleText: "" };
    return { ...fresh, draftTitle: previous.draftTitle, titleText: previous.titleText };
  }
  return stateFromStoredRequest(loadedRequest);
}
