import { Loader2 } from "lucide-react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import type { CollectionOption, RequestSaving } from "@/shared/saving/use-request-saving";

export interface SavePanelProps {
  saving: RequestSaving;
  collectionOptions: CollectionOption[];
}

function saveLabel(saving: RequestSaving): string {
  if (saving.savesInPlace) return "Actualizar";
  return saving.saveMode === "copy" ? "Guardar copia" : "Guardar";
}

/** Name and target collection of a save; drawn only while the panel is open. */
export function SavePanel({ saving, collectionOptions }: SavePanelProps) {
  if (!saving.panelOpen) return null;
  const blocked = saving.saving || saving.panelName.trim() === "" || saving.panelTarget === "";
  return (
    <section aria-label="Guardar Request" className="space-y-3 rounded-lg border border-border bg-muted/20 p-3">
      <p className="text-sm font-medium">Guardar en colección</p>
      <div className="grid gap-3 sm:grid-cols-2">
        <div className="space-y-1.5">
          <Label htmlFor="save-name">Nombre</Label>
          <Input
            id="save-name"
            placeholder="Sin título"
            value={saving.panelName}
            onChange={(event) => saving.setPanelName(event.target.value)}
          />
        </div>
        <div className="space-y-1.5">
          <Label htmlFor="save-coll">Colección</Label>
          <select
            id="save-coll"
            className="h-9 w-full rounded-md border border-border bg-input-bg px-2 text-sm"
            value={saving.panelTarget}
            onChange={(event) => saving.setPanelTarget(event.target.value)}
          >
            {collectionOptions.map((option) => (
              <option key={option.id} value={option.id}>
                {option.name}
              </option>
            ))}
          </select>
        </div>
      </div>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="ghost" onClick={saving.closeSavePanel}>
          Cancelar
        </Button>
        <Button type="button" disabled={blocked} onClick={() => void saving.saveRequest()}>
          {saving.saving ? (
            <>
              <Loader2 className="animate-spin" aria-hidden />
              Guardando…
            </>
          ) : (
            saveLabel(saving)
          )}
        </Button>
      </div>
    </section>
  );
}
