import type { EditorFormRow, EditorRow, EditorState } from "@/shared/request/editor-state";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { AuthPanel } from "./auth-panel";
import { BodyPanel } from "./body-panel";
import { KeyValueRowsEditor } from "./key-value-rows-editor";
import type { RowListHandlers } from "./row-list-handlers";

export type EditorTab = "params" | "headers" | "body" | "auth";

export interface EditorTabsProps {
  tab: EditorTab;
  onTabChange(tab: EditorTab): void;
  state: EditorState;
  update(fields: Partial<EditorState>): void;
  rows: {
    paramRows: RowListHandlers<EditorRow>;
    headerRows: RowListHandlers<EditorRow>;
    urlEncodedRows: RowListHandlers<EditorRow>;
    formBodyRows: RowListHandlers<EditorFormRow>;
  };
  onPickFile(rowId: string): void;
  loadGeneration: number;
  passwordShown: boolean;
  onPasswordShownChange(shown: boolean): void;
}

const hint = "mb-3 text-xs text-muted-foreground";

export function EditorTabs(props: EditorTabsProps) {
  const { tab, onTabChange, state, update, rows } = props;
  return (
    <Tabs value={tab} onValueChange={(value) => onTabChange(value as EditorTab)}>
      <TabsList>
        <TabsTrigger value="params">Params</TabsTrigger>
        <TabsTrigger value="headers">Headers</TabsTrigger>
        <TabsTrigger value="body">Body</TabsTrigger>
        <TabsTrigger value="auth">Auth</TabsTrigger>
      </TabsList>
      <TabsContent value="params">
        <p className={hint}>Parámetros de consulta (clave-valor); se añaden a la URL como query.</p>
        <KeyValueRowsEditor rows={state.paramRows} {...rows.paramRows} />
      </TabsContent>
      <TabsContent value="headers">
        <p className={hint}>Headers HTTP. Bearer y Basic Auth de la pestaña Auth se fusionan al enviar si están activos.</p>
        <KeyValueRowsEditor rows={state.headerRows} {...rows.headerRows} keyPlaceholder="Header" valuePlaceholder="Valor" />
      </TabsContent>
      <TabsContent value="body">
        <BodyPanel
          state={state}
          update={update}
          urlEncodedRows={rows.urlEncodedRows}
          formBodyRows={rows.formBodyRows}
          onPickFile={props.onPickFile}
          loadGeneration={props.loadGeneration}
        />
      </TabsContent>
      <TabsContent value="auth">
        <AuthPanel
          state={state}
          update={update}
          passwordShown={props.passwordShown}
          onPasswordShownChange={props.onPasswordShownChange}
        />
      </TabsContent>
    </Tabs>
  );
}
