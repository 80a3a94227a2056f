import { ArrowLeft } from "lucide-react";
import { Link } from "react-router";
import { logout } from "@/shared/session/logout";
import type { SessionUser } from "@/shared/session/session-user";
import { Button } from "@/ui/button";
import { Card } from "@/ui/card";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { AdvancedTab } from "./advanced-tab";
import { fullName } from "./busy-label";
import { GeneralTab } from "./general-tab";
import { organizationActions, type OrganizationActions } from "./organization-actions";
import type { OrganizationDetail } from "./organization-records";
import { NameForm } from "./name-form";
import { OrganizationList } from "./organization-list";
import { SectionCard } from "./section-card";
import { useOrganizationsPage, type OrganizationsPageState } from "./use-organizations-page";

function displayName(user: SessionUser | null): string {
  if (!user) return "";
  return fullName(user) || user.username;
}

/** Whose row in the member list is the owner's. */
function ownerIdOf(detail: OrganizationDetail, user: SessionUser | null): string | null {
  if (detail.ownerId) return detail.ownerId;
  return detail.role === "owner" ? (user?.id ?? null) : null;
}

function SideColumn({ page, actions }: { page: OrganizationsPageState; actions: OrganizationActions }) {
  const creating = page.busy.creating === true;
  return (
    <aside className="flex w-full flex-col gap-4 lg:max-w-80">
      <div className="flex items-center justify-between">
        <Button asChild variant="ghost">
          <Link to="/workspace">
            <ArrowLeft aria-hidden />
            Mi hub
          </Link>
        </Button>
        <Button variant="ghost" size="sm" onClick={() => logout(page.navigate)}>
          Salir
        </Button>
      </div>
      <div>
        <p className="font-mono text-xs tracking-widest text-muted-foreground uppercase">Colaboración</p>
        <h1 className="text-2xl font-semibold">Organizaciones</h1>
        <p className="text-sm text-muted-foreground">{displayName(page.user)}</p>
      </div>
      <SectionCard title="Nueva organización" description="Eres el dueño y gestionas invitaciones y equipos.">
        <NameForm
          placeholder="Nombre"
          inputClassName="font-mono"
          value={page.fields.newOrgName}
          onChange={page.fields.setNewOrgName}
          onSubmit={actions.createOrganization}
          busy={creating}
          label="Crear"
          busyLabel="Creando…"
        />
      </SectionCard>
      <nav aria-label="Tus organizaciones">
        <OrganizationList
          organizations={page.organizations}
          loading={page.listLoading}
          selectedId={page.orgId}
          onSelect={page.selectOrganization}
        />
      </nav>
    </aside>
  );
}

function DetailView({ page, detail, actions }: { page: OrganizationsPageState; detail: OrganizationDetail; actions: OrganizationActions }) {
  const isOwner = detail.role === "owner";
  const tabProps = { page, detail, actions, ownerId: ownerIdOf(detail, page.user) };
  return (
    <div className="flex flex-col gap-4">
      <div>
        <h2 className="text-xl font-semibold">{detail.name}</h2>
        <p className="text-sm text-muted-foreground">
          {isOwner ? "Gestionas invitaciones, solicitudes y equipos." : "Miembro activo de esta organización."}
        </p>
      </div>
      {/* A fresh key starts the tabs over at "General" for every organisation shown. */}
      <Tabs key={detail.id} defaultValue="general">
        <TabsList>
          <TabsTrigger value="general">General</TabsTrigger>
          <TabsTrigger value="advanced" className="text-red-300 data-[state=active]:text-red-200">
            Configuración avanzada
          </TabsTrigger>
        </TabsList>
        <TabsContent value="general">
          <GeneralTab {...tabProps} />
        </TabsContent>
        <TabsContent value="advanced">
          <AdvancedTab {...tabProps} />
        </TabsContent>
      </Tabs>
    </div>
  );
}

function MainArea({ page, actions }: { page: OrganizationsPageState; actions: OrganizationActions }) {
  let content;
  if (!page.orgId) {
    content = <Card className="border-dashed p-6 text-sm text-muted-foreground">Selecciona una organización o crea una nueva.</Card>;
  } else if (page.detail) {
    content = <DetailView page={page} detail={page.detail} actions={actions} />;
  } else if (page.detailLoading) {
    content = <p className="text-sm text-muted-foreground">Cargando organización…</p>;
  } else {
    content = <p className="text-sm text-muted-foreground">No se encontró la organización.</p>;
  }
  return (
    <main className="flex min-w-0 flex-1 flex-col gap-4">
      {page.error !== null && (
        <div className="flex items-start justify-between gap-2 rounded-lg border border-red-500/50 bg-red-500/10 p-3 text-sm text-red-200">
          <p role="alert">{page.error}</p>
          <Button variant="ghost" size="sm" onClick={page.clearError}>
            Cerrar
          </Button>
        </div>
      )}
      {content}
    </main>
  );
}

/** The organisation administration page. */
export default function OrganizationsPage() {
  const page = useOrganizationsPage();
  if (!page.token) return null;
  const actions = organizationActions(page);
  return (
    <div className="mx-auto flex w-full max-w-6xl flex-col gap-6 p-6 lg:flex-row">
      <SideColumn page={page} actions={actions} />
      <MainArea page={page} actions={actions} />
    </div>
  );
}
