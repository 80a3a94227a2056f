import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { BusyLabel } from "./busy-label";
import { MembersCard } from "./members-card";
import type { OrganizationActions } from "./organization-actions";
import type { OrganizationDetail } from "./organization-records";
import { NameForm } from "./name-form";
import { PendingJoinsCard } from "./pending-joins-card";
import { SectionCard } from "./section-card";
import { TeamsCard } from "./teams-card";
import type { OrganizationsPageState } from "./use-organizations-page";

interface TabProps {
  page: OrganizationsPageState;
  detail: OrganizationDetail;
  actions: OrganizationActions;
  ownerId: string | null;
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
