import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { BusyLabel, fullName } from "./busy-label";
import type { OrganizationActions } from "./organization-actions";
import type { OrganizationDetail } from "./organization-records";
import { NameForm } from "./name-form";
import { SectionCard } from "./section-card";
import type { OrganizationsPageState } from "./use-organizations-page";

interface TabProps {
  page: OrganizationsPageState;
  detail: OrganizationDetail;
  actions: OrganizationActions;
  ownerId: string | null;
}

const requestedAtFormat = new Intl.DateTimeFormat("es", { dateStyle: "short", timeStyle: "short" });

function formatRequestedAt(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : requestedAtFormat.format(date);
}

function PersonLine({ username, firstName, lastName }: { username: string; firstName: string; lastName: string }) {
  return (
    <span>
      <span className="font-medium">@{username}</span>{" "}
      <span className="text-muted-foreground">{fullName({ firstName, lastName })}</span>
    </span>
  );
}

function RenameCard({ page, detail, actions }: TabProps) {
  const { renameField, setRenameField } = page.fields;
  const renaming = page.busy.renaming === true;
  const trimmed = renameField.trim();
  return (
    <SectionCard title="Nombre de la organización" description="Visible para todos los miembros y en el árbol de workspaces.">
      <form
        className="flex flex-col gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          actions.renameOrganization();
        }}
      >
        <Label htmlFor="org-name-edit">Nombre</Label>
        <Input
          id="org-name-edit"
          className="font-mono"
          autoComplete="off"
          value={renameField}
          onChange={(event) => setRenameField(event.target.value)}
        />
        <Button type="submit" variant="secondary" className="self-start" disabled={renaming || trimmed === "" || trimmed === detail.name}>
          <BusyLabel busy={renaming} label="Guardar nombre" busyLabel="Guardando…" />
        </Button>
      </form>
    </SectionCard>
  );
}

function InviteCard({ page, detail, actions }: TabProps) {
  const generating = page.busy.generating === true;
  return (
    <SectionCard
      title="Invitación por enlace"
      description="Genera un enlace único. El invitado verá org y dueño, y podrá solicitar unirse (RF-02)."
    >
      <div className="flex flex-wrap gap-2">
        <Button type="button" disabled={generating} onClick={actions.generateInviteLink}>
          <BusyLabel busy={generating} label={detail.hasInviteToken ? "Regenerar enlace" : "Generar enlace"} busyLabel="Generando…" />
        </Button>
        {detail.hasInviteToken && (
          <>
            <Button type="button" variant="outline" onClick={() => void actions.copyInviteUrl()}>
              Copiar URL
            </Button>
            <Button type="button" variant="ghost" onClick={actions.revokeInviteLink}>
              Revocar
            </Button>
          </>
        )}
      </div>
      {detail.inviteUrl && <p className="font-mono text-xs break-all">{detail.inviteUrl}</p>}
    </SectionCard>
  );
}

function PendingJoinsCard({ detail, actions }: TabProps) {
  return (
    <SectionCard
      title="Solicitudes pendientes"
      className="border-amber-500/40 bg-amber-500/5"
      description={
        <>
          Aprueba o rechaza; al aprobar, el usuario pasa a ser <strong>Miembro disponible</strong> para equipos.
        </>
      }
    >
      <ul className="flex flex-col gap-2">
        {detail.pendingJoins.map((join) => (
          <li key={join.userId} className="flex items-center justify-between gap-2 text-sm">
            <div>
              <PersonLine {...join} />
              <p className="text-xs text-muted-foreground">
                {join.email} · {formatRequestedAt(join.requestedAt)}
              </p>
            </div>
            <div className="flex gap-2">
              {/* Emerald 700: white small text on the lighter 600 falls short of 4.5:1. */}
              <Button size="sm" className="bg-emerald-700 text-white" onClick={() => actions.decideJoinRequest(join.userId, "approve")}>
                Aprobar
              </Button>
              <Button
                size="sm"
                variant="outline"
                className="border-red-500/50 text-red-300"
                onClick={() => actions.decideJoinRequest(join.userId, "reject")}
              >
                Rechazar
              </Button>
            </div>
          </li>
        ))}
      </ul>
    </SectionCard>
  );
}

function MembersCard({ page, detail, actions, ownerId }: TabProps) {
  return (
    <SectionCard
      title="Miembros de la organización"
      description="Lista a nivel organización (distinta de la asignación por equipo). Eliminar revoca el acceso al hub y lo quita de los equipos donde estuviera."
    >
      {detail.availableMembers.length === 0 ? (
        <p className="text-sm text-muted-foreground">No hay miembros activos.</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {detail.availableMembers.map((member) => {
            const removing = page.busyIds.removingMemberId === member.id;
            return (
              <li key={member.id} className="flex items-center justify-between gap-2 text-sm">
                <div>
                  <PersonLine {...member} />
                  <p className="text-xs text-muted-foreground">{member.email}</p>
                </div>
                {member.id === ownerId ? (
                  <Badge className="border-amber-500/40 bg-amber-500/10 text-amber-200">Dueño</Badge>
                ) : (
                  <Button
                    size="sm"
                    variant="outline"
                    className="border-red-500/50 text-red-300"
                    disabled={removing}
                    aria-label={`Eliminar a @${member.username}`}
                    onClick={() => actions.removeMember(member.id)}
                  >
                    <BusyLabel busy={removing} label="Eliminar" busyLabel="Eliminando…" />
                  </Button>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </SectionCard>
  );
}

function NewTeamCard({ page, actions }: TabProps) {
  const creating = page.busy.creatingTeam === true;
  return (
    <SectionCard title="Nuevo equipo" description="Cada equipo obtiene un workspace colaborativo (RF-02).">
      <NameForm
        placeholder="Nombre del equipo"
        value={page.fields.newTeamName}
        onChange={page.fields.setNewTeamName}
        onSubmit={actions.createTeam}
        busy={creating}
        label="Crear equipo"
        busyLabel="Creando…"
        variant="secondary"
      />
    </SectionCard>
  );
}

function TeamsCard({ page, detail, actions }: TabProps) {
  return (
    <SectionCard
      title="Equipos y asignación"
      description={
        <>
          Solo miembros activos de la organización (incluidos los recién aprobados) aparecen como <strong>Miembro disponible</strong>.
        </>
      }
    >
      {detail.teams.length === 0 ? (
        <p className="text-sm text-muted-foreground">Aún no hay equipos.</p>
      ) : (
        detail.teams.map((team) => {
          const ticked = page.teamSelection[team.id] ?? [];
          const saving = page.busyIds.savingTeamId === team.id;
          return (
            <div key={team.id} role="group" aria-label={`Equipo ${team.name}`} className="flex flex-col gap-2 rounded-lg border border-border p-3">
              <p className="font-medium">{team.name}</p>
              <p className="text-xs text-muted-foreground">Asigna miembros disponibles</p>
              {detail.availableMembers.length === 0 ? (
                <p className="text-xs text-muted-foreground">No hay miembros activos aparte de ti. Aprueba solicitudes para verlos aquí.</p>
              ) : (
                detail.availableMembers.map((member) => (
                  <label key={member.id} className="flex items-center gap-2 text-sm">
                    <input
                      type="checkbox"
                      className="size-4 accent-primary"
                      checked={ticked.includes(member.id)}
                      onChange={(event) => page.toggleTeamMember(team.id, member.id, event.target.checked)}
                    />
                    <PersonLine {...member} />
                    <Badge className="ml-auto uppercase">{member.label}</Badge>
                  </label>
                ))
              )}
              <div className="flex gap-2">
                <Button size="sm" variant="outline" disabled={saving} onClick={() => actions.saveTeamMembers(team.id)}>
                  <BusyLabel busy={saving} label="Guardar equipo" busyLabel="Guardando…" />
                </Button>
                {team.canDeleteTeam && (
                  <Button
                    size="sm"
                    variant="outline"
                    className="border-red-500/50 text-red-300"
                    disabled={page.busyIds.deletingTeamId === team.id}
                    onClick={() => page.markTeam({ id: team.id, name: team.name })}
                  >
                    Eliminar equipo
                  </Button>
                )}
              </div>
            </div>
          );
        })
      )}
    </SectionCard>
  );
}

export function GeneralTab(props: TabProps) {
  const { detail } = props;
  if (detail.role === "other") return null;
  if (detail.role === "member") {
    return (
      <SectionCard
        title="Tu rol"
        description="Eres miembro de esta organización. Las invitaciones y equipos los gestiona el dueño. Puedes salir desde la pestaña de configuración avanzada."
      />
    );
  }
  return (
    <div className="flex flex-col gap-4">
      <RenameCard {...props} />
      <InviteCard {...props} />
      {detail.pendingJoins.length > 0 && <PendingJoinsCard {...props} />}
      <MembersCard {...props} />
      <NewTeamCard {...props} />
      <TeamsCard {...props} />
    </div>
  );
}

export type { TabProps };
