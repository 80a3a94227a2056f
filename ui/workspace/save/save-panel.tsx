import { Loader2 } from "lucide-react";
import { useRef } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { focusFellToPage, focusWhenShown } from "@/ui/focus-when-shown";
import { Label } from "@/ui/label";
import { SAVE_BUTTON_FOCUS_KEY } from "./save-split-button";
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
  const saveButton = useRef<HTMLButtonElement>(null);
  if (!saving.panelOpen) return null;
  // The save button is off while it saves, so the focus falls to the page: it comes back to the
  // button when the panel stays (a failed save), else to "Guardar".
  const save = async () => {
    await saving.saveRequest();
    if (saveButton.current?.isConnected) {
      if (focusFellToPage()) saveButton.current.focus();
    } else focusWhenShown(SAVE_BUTTON_FOCUS_KEY);
  };
  const cancel = () => {
    saving.closeSavePanel();
    focusWhenShown(SAVE_BUTTON_FOCUS_KEY);
  };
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
        <Button type="button" variant="ghost" onClick={cancel}>
          Cancelar
        </Button>
        <Button ref={saveButton} type="button" disabled={blocked} onClick={() => void save()}>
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
