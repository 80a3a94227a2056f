import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";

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
      {tree.organizations.map((organization) => (
        <Card key={organization.id}>
          <CardHeader>
            <CardTitle>{organization.name}</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col gap-2">
            {organization.teams.map((team) => (
              <div key={team.id} className="flex items-center justify-between gap-2">
                <span className="text-sm">{team.name}</span>
                <Button type="button" size="sm" variant="outline" onClick={() => setActiveWorkspace(team.workspaceId)}>
                  Abrir workspace
                </Button>
              </div>
            ))}
          </CardContent>
        </Card>
      ))}
    </div>
  );
}
