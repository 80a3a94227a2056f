import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";
import type { EditorFormRow, EditorRow, EditorState } from "./editor-state";

const snapshotRow = ({ key, value, enabled }: EditorRow) => ({ key, value, enabled });

const snapshotFormRow = ({ key, enabled, valueType, value, fileName, fileBase64 }: EditorFormRow) => ({
  key,
  enabled,
  valueType,
  value,
  fileName: fileName ?? "",
  fileBase64: fileBase64 ?? "",
});

/**
 * The editor state as kept in drafts and edit buffers: rows lose their ids, and the name is
 * the title text for an open stored request, the draft title otherwise.
 */
export function editorSnapshot(state: EditorState, hasStoredRequest: boolean): EditorSnapshot {
  return {
    method: state.method,
    url: state.url,
    draftTitle: hasStoredRequest ? state.titleText : state.draftTitle,
    paramRows: state.paramRows.map(snapshotRow),
    headerRows: state.headerRows.map(snapshotRow),
    body: state.body,
    bodyMainMode: state.bodyMainMode,
    rawSubtype: state.rawSubtype,
    formBodyRows: state.formBodyRows.map(snapshotFormRow),
    urlEncodedRows: state.urlEncodedRows.map(snapshotRow),
    graphQlQuery: state.graphQlQuery,
    graphQlVars: state.graphQlVars,
    binaryLabel: state.binaryLabel,
    binaryBase64: state.binaryBase64,
    authType: state.authType,
    bearerToken: state.bearerToken,
    basicUsername: state.basicUsername,
    basicPassword: state.basicPassword,
  };
}
