import type { TreeOrganization } from "@/shared/stores/workspace-tree";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { cn } from "@/ui/cn";
import { OrgBadge } from "@/ui/org-badge";

function OrganizationCard({ organization, onOpen }: { organization: TreeOrganization; onOpen: (workspaceId: string) => void }) {
  const hasTeams = organization.teams.length > 0;
  return (
    <Card className={cn(organization.role === "owner" ? "border-amber-400/40" : "border-sky-400/40")}>
      <CardHeader>
        <CardTitle>
          <OrgBadge
            variant="card"
            name={organization.name}
            role={organization.role}
            ownerUsername={organization.ownerUsername}
            teamsCount={organization.teamsCount}
            requestsCount={organization.requestsCount}
          />
        </CardTitle>
        <CardDescription>
          {hasTeams
            ? "Equipos donde tienes acceso al workspace:"
            : "Sin equipos con acceso para tu usuario; revisa invitaciones o pide al dueño que te añada a un equipo."}
        </CardDescription>
      </CardHeader>
      {hasTeams ? (
        <CardContent className="flex flex-col gap-2">
          {organization.teams.map((team) => (
            <div key={team.id} className="flex items-center justify-between gap-2">
              <div className="flex flex-col">
                <span className="text-sm">{team.name}</span>
                <span className="text-xs text-muted-foreground">Workspace de equipo</span>
              </div>
              <Button type="button" size="sm" variant="outline" onClick={() => onOpen(team.workspaceId)}>
                Abrir workspace
              </Button>
            </div>
          ))}
        </CardContent>
      ) : null}
    </Card>
  );
}

/** The start screen: the private workspace and every team workspace the user can open. */
export function WorkspacePicker() {
  const tree = useWorkspaceNavStore((state) => state.tree);
  const setActiveWorkspace = useWorkspaceNavStore((state) => state.setActiveWorkspace);
  if (!tree) return <p className="p-6 text-sm text-muted-foreground">Cargando tu espacio…</p>;

  return (
    <div className="mx-auto flex max-w-2xl flex-col gap-6 p-8">
      <div className="flex flex-col gap-2">
        <p className="text-xs tracking-wide text-muted-foreground uppercase">Bienvenido de nuevo</p>
        <h1 className="text-2xl font-semibold">¿Por dónde empezamos?</h1>
        <p className="text-sm text-muted-foreground">
          Elige tu espacio privado, un equipo u organización para abrir su workspace. La próxima vez entrarás directo al
          último que usaste.
        </p>
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Espacio privado</CardTitle>
          <CardDescription>Colecciones y requests solo para ti, sin compartir con equipos.</CardDescription>
        </CardHeader>
        <CardContent>
          <Button type="button" onClick={() => setActiveWorkspace(tree.privateWorkspace.id)}>
            Abrir {tree.privateWorkspace.label}
          </Button>
        </CardContent>
      </Card>
      <h2 className="text-lg font-semibold">Organizaciones</h2>
      {tree.organizations.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          Aún no perteneces a ninguna organización. Puedes crear una desde <strong>Organizaciones</strong> en la barra
          lateral.
        </p>
      ) : (
        tree.organizations.map((organization) => (
          <OrganizationCard key={organization.id} organization={organization} onOpen={setActiveWorkspace} />
        ))
      )}
    </div>
  );
}
