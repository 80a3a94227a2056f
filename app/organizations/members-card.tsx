import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { BusyLabel } from "./busy-label";
import type { TabProps } from "./general-tab";
import { PersonRows } from "./person-rows";
import { SectionCard } from "./section-card";

export function MembersCard({ page, detail, actions, ownerId }: TabProps) {
  const members = detail.availableMembers;
  return (
    <SectionCard
      title="Miembros de la organización"
      description="Lista a nivel organización (distinta de la asignación por equipo). Eliminar revoca el acceso al hub y lo quita de los equipos donde estuviera."
    >
      {members.length === 0 ? (
        <p className="text-sm text-muted-foreground">No hay miembros activos.</p>
      ) : (
        <PersonRows
          label="Miembros"
          people={members}
          keyOf={(member) => member.id}
          detailOf={(member) => member.email}
          passOver={(member) => member.id === ownerId}
          controlsOf={(member, tabIndex) => {
            const removing = page.busyIds.removingMemberId === member.id;
            return member.id === ownerId ? (
              <Badge className="shrink-0 border-amber-500/40 bg-amber-500/10 text-amber-200">Dueño</Badge>
            ) : (
              <Button
                size="sm"
                variant="outline"
                className="shrink-0 border-red-500/50 text-red-300"
                disabled={removing}
                tabIndex={tabIndex}
                aria-label={`Eliminar a @${member.username}`}
                onClick={() => actions.removeMember(member.id)}
              >
                <BusyLabel busy={removing} label="Eliminar" busyLabel="Eliminando…" />
              </Button>
            );
          }}
        />
      )}
    </SectionCard>
  );
}
