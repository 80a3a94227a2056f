import { Loader2 } from "lucide-react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import type { NewCollectionFieldState } from "./use-sidebar-actions";

export interface NewCollectionFieldProps {
  workspaceId: string;
  state: NewCollectionFieldState;
}

/** The name field at the top of a workspace's collections, shown by the "+" buttons. */
export function NewCollectionField({ workspaceId, state }: NewCollectionFieldProps) {
  if (state.openWorkspaceId !== workspaceId) return null;
  const creating = state.creatingWorkspaceId === workspaceId;
  return (
    <form
      className="flex flex-col gap-1.5 rounded-md border border-cyan-500/25 bg-cyan-500/5 p-2"
      onSubmit={(event) => {
        event.preventDefault();
        void state.submit(workspaceId);
      }}
    >
      <Input
        autoFocus
        aria-label="Nombre de la nueva colección"
        placeholder="Nombre de la colección"
        value={state.nameOf(workspaceId)}
        onChange={(event) => state.setName(workspaceId, event.target.value)}
        className="h-8 text-xs"
      />
      <div className="flex justify-end gap-1.5">
        <Button type="button" variant="ghost" size="sm" onClick={state.dismiss}>
          Cancelar
        </Button>
        <Button type="submit" size="sm" disabled={creating}>
          {creating ? (
            <>
              <Loader2 className="animate-spin" aria-hidden="true" />
              <span className="sr-only">Creando…</span>
            </>
          ) : (
            "Crear"
          )}
        </Button>
      </div>
    </form>
  );
}
