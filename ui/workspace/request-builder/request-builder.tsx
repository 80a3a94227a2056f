import { useRef, useState } from "react";
import { resolveTemplate, type VariableMap } from "@/shared/collections/variables";
import { pickFormDataFile } from "@/shared/files/pick-form-data-file";
import { changeRow } from "@/shared/request/editor-rows";
import type { SavedRequestEvent, StoredRequest } from "@/shared/request/request-types";
import { useRequestEditor } from "@/shared/request/use-request-editor";
import { useRequestSaving, type CollectionOption } from "@/shared/saving/use-request-saving";
import { useSendRequest } from "@/ui/workspace/response/use-send-request";
import { ResponseViewer } from "@/ui/workspace/response/response-viewer";
import { SendButton, SendErrorLine } from "@/ui/workspace/response/send-button";
import { SavePanel } from "@/ui/workspace/save/save-panel";
import { SaveSplitButton } from "@/ui/workspace/save/save-split-button";
import { BuilderErrorBoundary } from "./builder-error-boundary";
import { EditorTabs, type EditorTab } from "./editor-tabs";
import { MethodSelect } from "./method-select";
import { formListHandlers, keyValueListHandlers } from "./row-list-handlers";
import { SplitDivider, useSplitDrag } from "./split-divider";
import { StatusLine } from "./status-line";
import { TitleRow } from "./title-row";
import { UrlField } from "./url-field";

export interface RequestBuilderProps {
  variables: VariableMap;
  loadedRequest: StoredRequest | null;
  token: string | null;
  workspaceId: string | null;
  collectionOptions: CollectionOption[];
  getActiveEnvironmentId(collectionId: string): string | null;
  navSelectedRequestId?: string | null;
  navSelectedCollectionId?: string | null;
  defaultSaveCollectionId?: string | null;
  emptyDraftInitial?: boolean;
  draftSessionId?: string | null;
  onSavedRequest?: (event: SavedRequestEvent) => void;
}

/** The card in which a request is named, edited, saved and sent, with its answer below. */
export function RequestBuilder(props: RequestBuilderProps) {
  return (
    <BuilderErrorBoundary>
      <RequestBuilderCard {...props} />
    </BuilderErrorBoundary>
  );
}

function RequestBuilderCard(props: RequestBuilderProps) {
  const { variables, loadedRequest, token, workspaceId, collectionOptions, getActiveEnvironmentId, onSavedRequest } = props;
  const navSelectedRequestId = props.navSelectedRequestId ?? null;
  const navSelectedCollectionId = props.navSelectedCollectionId ?? null;
  const emptyDraftInitial = props.emptyDraftInitial ?? false;
  const draftSessionId = props.draftSessionId ?? null;

  const editor = useRequestEditor({ loadedRequest, emptyDraftInitial, draftSessionId, workspaceId, navSelectedCollectionId });
  const saving = useRequestSaving({
    editor,
    loadedRequest,
    token,
    workspaceId,
    collectionOptions,
    getActiveEnvironmentId,
    navSelectedRequestId,
    navSelectedCollectionId,
    defaultSaveCollectionId: props.defaultSaveCollectionId ?? null,
    emptyDraftInitial,
    draftSessionId,
    onSavedRequest,
  });
  const send = useSendRequest({ state: editor.state, variables, loadGeneration: editor.loadGeneration });

  // View state of the builder: it outlives every load of another request.
  const [tab, setTab] = useState<EditorTab>("params");
  const [passwordShown, setPasswordShown] = useState(false);
  const [titleEditing, setTitleEditing] = useState(false);
  const cardRef = useRef<HTMLDivElement>(null);
  const { split, dragging, start } = useSplitDrag(cardRef);

  const { state, update, setState } = editor;

  const pickFileForRow = async (rowId: string) => {
    const file = await pickFormDataFile();
    if (!file) return;
    setState((previous) => ({
      ...previous,
      formBodyRows: changeRow(previous.formBodyRows, rowId, { valueType: "file", value: "", ...file }),
    }));
  };

  return (
    <div
      ref={cardRef}
      className="flex h-full min-h-0 flex-col overflow-hidden rounded-xl border border-border bg-card/80 backdrop-blur-sm"
    >
      <div className="min-h-[220px] shrink-0 overflow-y-auto p-4" style={{ height: `${split}%` }}>
        <div className="flex flex-col gap-3">
          <TitleRow
            storedName={loadedRequest ? (loadedRequest.name ?? "") : null}
            draftTitle={state.draftTitle}
            titleText={state.titleText}
            onTitleTextChange={(titleText) => update({ titleText })}
            editing={titleEditing}
            onEditingChange={setTitleEditing}
            renaming={saving.renaming}
            onCommit={async () => {
              await saving.renameRequest();
              setTitleEditing(false);
            }}
          />
          <div>
            <h2 className="text-xs font-semibold tracking-wider text-muted-foreground uppercase">Request Builder</h2>
            <p className="text-xs text-muted-foreground">
              URL con <span className="font-mono">{"{{variable}}"}</span>
            </p>
          </div>
          <StatusLine
            url={state.url}
            requestId={loadedRequest?.id ?? null}
            holdsDraft={!loadedRequest && emptyDraftInitial && draftSessionId !== null}
            draftId={draftSessionId}
          />
          <div className="flex flex-col gap-3 md:flex-row md:items-start">
            <MethodSelect method={state.method} onMethodChange={(method) => update({ method })} />
            <UrlField url={state.url} variables={variables} onUrlChange={(url) => update({ url })} />
            <div className="flex gap-2 md:mt-[1.375rem]">
              <SaveSplitButton saving={saving} />
              <SendButton
                sending={send.area.sending}
                resolvedUrl={resolveTemplate(state.url, variables)}
                onSend={() => void send.sendRequest()}
              />
            </div>
          </div>
          <SavePanel saving={saving} collectionOptions={collectionOptions} />
          <EditorTabs
            tab={tab}
            onTabChange={setTab}
            state={state}
            update={update}
            rows={{
              paramRows: keyValueListHandlers(setState, "paramRows"),
              headerRows: keyValueListHandlers(setState, "headerRows"),
              urlEncodedRows: keyValueListHandlers(setState, "urlEncodedRows"),
              formBodyRows: formListHandlers(setState),
            }}
            onPickFile={(rowId) => void pickFileForRow(rowId)}
            loadGeneration={editor.loadGeneration}
            passwordShown={passwordShown}
            onPasswordShownChange={setPasswordShown}
          />
          <SendErrorLine text={send.area.errorLine} reason={send.area.errorReason} />
        </div>
      </div>
      <SplitDivider dragging={dragging} onDragStart={start} />
      <ResponseViewer area={send.area} className="min-h-0 flex-1 overflow-auto px-4 pb-4" />
    </div>
  );
}
