import { useMemo } from "react";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { WindowedList } from "@/ui/windowed-list";
import { BusyLabel } from "./busy-label";
import type { TabProps } from "./general-tab";
import type { OrgMember, OrgTeam } from "./organization-records";
import { PersonLine } from "./person-line";
import { SectionCard } from "./section-card";

// Every team's box has one height, made of these parts, so only the boxes in sight are drawn; and
// each box's member rows scroll in a box of their own that draws only the rows in sight.
const PICKER_ROW_PX = 36;
const PICKER_ROWS_SHOWN = 6;
const NO_MEMBERS_NOTE_PX = 48;
/** Border and padding, the name (24 px), the line under it (16 px), the buttons (32 px) and the three gaps between them. */
const TEAM_BOX_FRAME_PX = 2 + 24 + 24 + 16 + 32 + 3 * 8;
const TEAM_GAP_PX = 12;

function teamBoxHeight(memberCount: number): number {
  const picker = memberCount === 0 ? NO_MEMBERS_NOTE_PX : Math.min(memberCount, PICKER_ROWS_SHOWN) * PICKER_ROW_PX;
  return TEAM_BOX_FRAME_PX + picker;
}

interface TeamBoxProps extends TabProps {
  team: OrgTeam;
  members: OrgMember[];
  height: number;
}

function TeamBox({ page, actions, team, members, height }: TeamBoxProps) {
  const ticked = page.teamSelection[team.id];
  const tickedIds = useMemo(() => new Set(ticked ?? []), [ticked]);
  const saving = page.busyIds.savingTeamId === team.id;
  return (
    <div
      role="group"
      aria-label={`Equipo ${team.name}`}
      className="flex flex-col gap-2 overflow-hidden rounded-lg border border-border p-3"
      style={{ height }}
    >
      <p className="h-6 truncate leading-6 font-medium">{team.name}</p>
      <p className="h-4 text-xs leading-4 text-muted-foreground">Asigna miembros disponibles</p>
      {members.length === 0 ? (
        <p className="overflow-hidden text-xs text-muted-foreground" style={{ height: NO_MEMBERS_NOTE_PX }}>
          No hay miembros activos aparte de ti. Aprueba solicitudes para verlos aquí.
        </p>
      ) : (
        <WindowedList
          label={`Miembros disponibles para ${team.name}`}
          count={members.length}
          itemSize={PICKER_ROW_PX}
          scroll={{ box: PICKER_ROWS_SHOWN }}
          className="shrink-0"
          keyboard
          itemKey={(index) => members[index]!.id}
          renderItem={(index, { tabIndex }) => {
            const member = members[index]!;
            return (
              <label className="flex h-full items-center gap-2 px-1 text-sm">
                <input
                  type="checkbox"
                  className="size-4 shrink-0 accent-primary"
                  tabIndex={tabIndex}
                  checked={tickedIds.has(member.id)}
                  onChange={(event) => page.toggleTeamMember(team.id, member.id, event.target.checked)}
                />
                <PersonLine {...member} />
                <Badge className="ml-auto shrink-0 uppercase">{member.label}</Badge>
              </label>
            );
          }}
        />
      )}
      <div className="flex h-8 shrink-0 gap-2">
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
}

export function TeamsCard(props: TabProps) {
  const { detail } = props;
  const { teams, availableMembers } = detail;
  const height = teamBoxHeight(availableMembers.length);
  return (
    <SectionCard
      title="Equipos y asignación"
      description={
        <>
          Solo miembros activos de la organización (incluidos los recién aprobados) aparecen como <strong>Miembro disponible</strong>.
        </>
      }
    >
      {teams.length === 0 ? (
        <p className="text-sm text-muted-foreground">Aún no hay equipos.</p>
      ) : (
        <WindowedList
          label="Equipos"
          count={teams.length}
          itemSize={height + TEAM_GAP_PX}
          scroll="page"
          overscan={1}
          itemKey={(index) => teams[index]!.id}
          renderItem={(index) => <TeamBox {...props} team={teams[index]!} members={availableMembers} height={height} />}
        />
      )}
    </SectionCard>
  );
}
