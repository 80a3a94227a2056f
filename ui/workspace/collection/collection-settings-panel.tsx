import { useStore } from "zustand";
import type { CollectionDetail } from "@/shared/collections/collection-types";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { BusyLabel } from "./busy-label";
import type { CollectionViewStoreApi } from "./collection-view-store";
import { EnvironmentSelect } from "./environment-select";

const codeArea = cn(
  "w-full rounded-md border border-border bg-input-bg p-2 font-mono text-xs text-foreground",
  focusRing,
);

/** Base variables, environments and deletion of the loaded collection. */
export function CollectionSettingsPanel({ store, collection }: { store: CollectionViewStoreApi; collection: CollectionDetail }) {
  const baseVariablesText = useStore(store, (state) => state.baseVariablesText);
  const environmentRows = useStore(store, (state) => state.environmentRows);
  const savingBaseVariables = useStore(store, (state) => state.savingBaseVariables);
  const savingEnvironments = useStore(store, (state) => state.savingEnvironments);
  const actions = store.getState();

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-2">
        <Label htmlFor="sheet-active-env">Ambiente activo (preview)</Label>
        <EnvironmentSelect id="sheet-active-env" collection={collection} className="w-full" />
        <p className="text-xs text-muted-foreground">También puedes cambiar el ambiente desde la cabecera sticky.</p>
      </div>

      <Card>
        <CardHeader className="p-4">
          <CardTitle className="text-sm">Variables base</CardTitle>
          <CardDescription className="text-xs">Fallback cuando el ambiente no define una clave.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-2 p-4 pt-0">
          <textarea
            aria-label="Variables base"
            className={cn(codeArea, "min-h-[120px]")}
            spellCheck={false}
            value={baseVariablesText}
            onChange={(event) => actions.setBaseVariablesText(event.target.value)}
          />
          <Button
            type="button"
            variant="secondary"
            size="sm"
            disabled={savingBaseVariables}
            onClick={() => void actions.saveBaseVariables()}
          >
            <BusyLabel busy={savingBaseVariables} busyText="Guardando…">
              Guardar variables base
            </BusyLabel>
          </Button>
        </CardContent>
      </Card>

      <Card className="border-red-500/40 bg-red-500/5">
        <CardHeader className="p-4">
          <CardTitle className="text-sm text-red-400">Zona de riesgo</CardTitle>
          <CardDescription className="text-xs">
            Elimina la colección y todos sus requests. No se puede deshacer.
          </CardDescription>
        </CardHeader>
        <CardContent className="p-4 pt-0">
          <Button
            type="button"
            variant="outline"
            size="sm"
            className="border-red-500/60 text-red-400 hover:bg-red-500/10"
            onClick={() => actions.setDeleteConfirmOpen(true)}
          >
            Eliminar colección
          </Button>
        </CardContent>
      </Card>

      <Card>
        <CardHeader className="p-4">
          <CardTitle className="text-sm">Ambientes</CardTitle>
          <CardDescription className="text-xs">Nombre y JSON de variables por ambiente.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-3 p-4 pt-0">
          {environmentRows.map((row) => (
            <div key={row.clientKey} role="group" aria-label={row.name} className="flex flex-col gap-2 rounded-md border border-border p-3">
              <div className="flex items-end gap-2">
                <div className="flex flex-1 flex-col gap-1">
                  <Label htmlFor={`env-name-${row.clientKey}`}>Nombre</Label>
                  <Input
                    id={`env-name-${row.clientKey}`}
                    value={row.name}
                    onChange={(event) => actions.updateEnvironmentRow(row.clientKey, { name: event.target.value })}
                  />
                </div>
                <Button
                  type="button"
                  variant="ghost"
                  size="sm"
                  className="text-red-400"
                  onClick={() => actions.removeEnvironmentRow(row.clientKey)}
                >
                  Quitar
                </Button>
              </div>
              <Label htmlFor={`env-vars-${row.clientKey}`}>Variables (JSON)</Label>
              <textarea
                id={`env-vars-${row.clientKey}`}
                className={cn(codeArea, "min-h-[100px]")}
                spellCheck={false}
                value={row.variablesJson}
                onChange={(event) => actions.updateEnvironmentRow(row.clientKey, { variablesJson: event.target.value })}
              />
            </div>
          ))}
          <div className="flex gap-2">
            <Button type="button" variant="outline" size="sm" onClick={actions.addEnvironmentRow}>
              Añadir ambiente
            </Button>
            <Button type="button" size="sm" disabled={savingEnvironments} onClick={() => void actions.saveEnvironments()}>
              <BusyLabel busy={savingEnvironments} busyText="Guardando…">
                Guardar ambientes
              </BusyLabel>
            </Button>
          </div>
        </CardContent>
      </Card>
    </div>
  );
}
