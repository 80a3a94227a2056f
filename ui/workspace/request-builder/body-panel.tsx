import type { BodyMainMode, EditorFormRow, EditorRow, EditorState, RawSubtype } from "@/shared/request/editor-state";
import { BinaryFileField } from "./binary-file-field";
import { CodeEditor } from "./code-editor";
import { LabelledSelect } from "./field-select";
import { FormDataRowsEditor } from "./form-data-rows-editor";
import { KeyValueRowsEditor } from "./key-value-rows-editor";
import type { RowListHandlers } from "./row-list-handlers";

const bodyModes: readonly { value: BodyMainMode; label: string }[] = [
  { value: "none", label: "none" },
  { value: "form-data", label: "form-data" },
  { value: "urlencoded", label: "x-www-form-urlencoded" },
  { value: "raw", label: "raw" },
  { value: "graphql", label: "GraphQL" },
  { value: "binary", label: "binary" },
];

const rawSubtypes: readonly { value: RawSubtype; label: string }[] = [
  { value: "json", label: "JSON" },
  { value: "text", label: "Text" },
  { value: "html", label: "HTML" },
  { value: "xml", label: "XML" },
];

export interface BodyPanelProps {
  state: EditorState;
  update(fields: Partial<EditorState>): void;
  urlEncodedRows: RowListHandlers<EditorRow>;
  formBodyRows: RowListHandlers<EditorFormRow>;
  onPickFile(rowId: string): void;
  loadGeneration: number;
}

const hint = "text-xs text-muted-foreground";

export function BodyPanel(props: BodyPanelProps) {
  const { state, update } = props;
  if (state.method === "HEAD") return <p className={hint}>Body deshabilitado para Method HEAD.</p>;
  return (
    <div className="flex flex-col gap-3">
      {state.method === "GET" && (
        <p className="text-xs text-amber-400">
          Nota: Enviar Body en peticiones GET no es estándar y puede ser ignorado por el servidor.
        </p>
      )}
      <LabelledSelect
        id="rb-body-mode"
        label="Tipo de Body"
        value={state.bodyMainMode}
        options={bodyModes}
        onValueChange={(bodyMainMode) => update({ bodyMainMode })}
      />
      <BodyModeFields {...props} />
    </div>
  );
}

function BodyModeFields({ state, update, urlEncodedRows, formBodyRows, onPickFile, loadGeneration }: BodyPanelProps) {
  switch (state.bodyMainMode) {
    case "form-data":
      return (
        <>
          <p className={hint}>
            Pares clave-valor; se envían como <span className="font-mono">multipart/form-data</span> (funciona en la aplicación de
            escritorio).
          </p>
          <FormDataRowsEditor rows={state.formBodyRows} {...formBodyRows} onPickFile={onPickFile} />
        </>
      );
    case "urlencoded":
      return (
        <>
          <p className={hint}>
            Pares clave-valor; se codifican como <span className="font-mono">application/x-www-form-urlencoded</span>.
          </p>
          <KeyValueRowsEditor rows={state.urlEncodedRows} {...urlEncodedRows} />
        </>
      );
    case "raw":
      return (
        <>
          <LabelledSelect
            id="rb-raw-subtype"
            label="raw — formato"
            value={state.rawSubtype}
            options={rawSubtypes}
            onValueChange={(rawSubtype) => update({ rawSubtype })}
          />
          <CodeEditor
            id="rb-raw-body"
            label="Contenido"
            value={state.body}
            onValueChange={(body) => update({ body })}
            language={state.rawSubtype === "json" ? "json" : "plain"}
            className="min-h-[140px] md:min-h-[160px]"
          />
        </>
      );
    case "graphql":
      return (
        <>
          <CodeEditor
            id="rb-graphql-query"
            label="Query GraphQL"
            value={state.graphQlQuery}
            onValueChange={(graphQlQuery) => update({ graphQlQuery })}
            language="plain"
            className="min-h-[120px]"
          />
          <CodeEditor
            id="rb-graphql-vars"
            label="Variables (JSON)"
            value={state.graphQlVars}
            onValueChange={(graphQlVars) => update({ graphQlVars })}
            language="json"
            className="min-h-[100px]"
          />
        </>
      );
    case "binary":
      return (
        <BinaryFileField
          binaryLabel={state.binaryLabel}
          loadGeneration={loadGeneration}
          onNameChosen={(binaryLabel) => update({ binaryLabel })}
          onBytesRead={(binaryBase64) => update({ binaryBase64 })}
        />
      );
    default:
      return <p className={hint}>Sin contenido de Body.</p>;
  }
}
