import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { Label } from "@/ui/label";
import { BusyLabel } from "./busy-label";
import type { TabProps } from "./general-tab";
import { SectionCard } from "./section-card";
import { TypedNameConfirm } from "./typed-name-confirm";

function Box({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-2 rounded-lg border border-red-500/30 p-3">
      <h4 className="text-sm font-semibold">{title}</h4>
      {children}
    </section>
  );
}

function TransferBox({ page, detail, actions }: TabProps) {
  const selfId = page.user?.id ?? null;
  const transferring = page.busy.transferring === true;
  const candidates = detail.availableMembers.filter((member) => member.id !== selfId);
  return (
    <Box title="Traspaso de propiedad">
      <p className="text-xs text-muted-foreground">Solo miembros activos distintos de ti. Tras la transferencia pasarás a ser miembro regular.</p>
      <Label htmlFor="transfer-to">Nuevo dueño</Label>
      <select
        id="transfer-to"
        className="h-9 rounded-md border border-border bg-input-bg px-2 text-sm"
        value={page.fields.transferTo}
        onChange={(event) => page.fields.setTransferTo(event.target.value)}
      >
        <option value="">— Selecciona —</option>
        {candidates.map((member) => (
          <option key={member.id} value={member.id}>
            @{member.username} ({member.firstName} {member.lastName})
          </option>
        ))}
      </select>
      <Button
        type="button"
        variant="secondary"
        className="self-start"
        disabled={page.fields.transferTo === "" || transferring}
        onClick={actions.transferOwnership}
      >
        <BusyLabel busy={transferring} label="Transferir propiedad" busyLabel="Transfiriendo…" />
      </Button>
    </Box>
  );
}

function DeleteOrganizationBox({ page, detail, actions }: TabProps) {
  const deleting = page.busy.deleting === true;
  return (
    <Box title="Eliminar organización">
      <p className="text-xs text-muted-foreground">
        Borra equipos, workspaces, colecciones y requests en cascada. Escribe el nombre exacto{" "}
        <strong className="font-mono">{detail.name}</strong> para confirmar.
      </p>
      <TypedNameConfirm
        name={detail.name}
        fieldLabel="Confirmar nombre de la organización"
        typed={page.fields.typedOrgName}
        onType={page.fields.setTypedOrgName}
        busy={deleting}
        label="Eliminar organización permanentemente"
        onConfirm={actions.deleteOrganization}
      />
    </Box>
  );
}

function DeleteTeamBox({ page, actions }: TabProps) {
  const team = page.markedTeam;
  if (!team) return null;
  const deleting = page.busyIds.deletingTeamId === team.id;
  return (
    <Box title="Confirmar eliminación de equipo">
      <p className="text-xs text-muted-foreground">
        Equipo: <strong className="font-mono">{team.name}</strong>. Escribe el nombre exacto del equipo para confirmar.
      </p>
      <TypedNameConfirm
        name={team.name}
        fieldLabel="Confirmar nombre del equipo"
        typed={page.fields.typedTeamName}
        onType={page.fields.setTypedTeamName}
        busy={deleting}
        label="Eliminar equipo permanentemente"
        onConfirm={actions.deleteSelectedTeam}
        before={
          <Button type="button" variant="outline" onClick={() => page.markTeam(null)}>
            Cancelar
          </Button>
        }
      />
    </Box>
  );
}

function LeaveBox({ page, detail, actions }: TabProps) {
  const leaving = page.busy.leaving === true;
  return (
    <Box title="Salir de la organización">
      {detail.role === "owner" ? (
        <p className="text-xs text-muted-foreground">
          Como dueño no puedes salir sin dejar la organización a otro responsable. Transfiere la propiedad o elimina la organización
          desde arriba. Si intentas salir por la API sin hacerlo, verás un mensaje de bloqueo.
        </p>
      ) : (
        <>
          <p className="text-xs text-muted-foreground">Dejarás de ser miembro y se te quitará de todos los equipos de esta organización.</p>
          <Button
            type="button"
            variant="outline"
            className="self-start border-amber-500/50 text-amber-300"
            disabled={leaving}
            onClick={actions.leaveOrganization}
          >
            <BusyLabel busy={leaving} label="Salir de la organización" busyLabel="Saliendo…" />
          </Button>
        </>
      )}
    </Box>
  );
}

export function AdvancedTab(props: TabProps) {
  const isOwner = props.detail.role === "owner";
  return (
    <SectionCard
      title="Zona de riesgo"
      className="border-red-500/40 bg-red-500/5"
      description="Transferencia de propiedad, eliminación de organización o equipos, y salida de la organización. Las acciones son irreversibles salvo donde se indique."
    >
      {isOwner && <TransferBox {...props} />}
      {isOwner && <DeleteOrganizationBox {...props} />}
      {isOwner && <DeleteTeamBox {...props} />}
      <LeaveBox {...props} />
    </SectionCard>
  );
}
