import { Badge } from "@/ui/badge";
import { cn } from "@/ui/cn";
import { OrgBadge } from "@/ui/org-badge";
import type { OrganizationSummary } from "./organization-records";

interface OrganizationListProps {
  organizations: OrganizationSummary[];
  loading: boolean;
  selectedId: string | null;
  onSelect(id: string): void;
}

export function OrganizationList({ organizations, loading, selectedId, onSelect }: OrganizationListProps) {
  if (loading) return <p className="text-sm text-muted-foreground">Cargando…</p>;
  if (organizations.length === 0) return <p className="text-sm text-muted-foreground">Aún no tienes organizaciones.</p>;
  return (
    <ul className="flex flex-col gap-2">
      {organizations.map((organization) => {
        const isOwner = organization.role === "owner";
        return (
          <li key={organization.id}>
            <button
              type="button"
              onClick={() => onSelect(organization.id)}
              aria-current={organization.id === selectedId ? "true" : undefined}
              className={cn(
                "flex w-full items-start justify-between gap-2 rounded-lg border border-border p-3 text-left hover:bg-muted/40",
                organization.id === selectedId && "border-primary bg-primary/10",
              )}
            >
              <OrgBadge
                variant="compact"
                name={organization.name}
                role={organization.role}
                ownerUsername={organization.ownerUsername}
                teamsCount={organization.teamsCount}
                requestsCount={organization.requestsCount}
              />
              <span className="flex shrink-0 gap-1">
                {isOwner ? (
                  <Badge className="border-amber-500/40 bg-amber-500/10 text-amber-200">Dueño</Badge>
                ) : (
                  <Badge className="border-sky-500/40 bg-sky-500/10 text-sky-200">Miembro</Badge>
                )}
                {isOwner && organization.pendingJoinCount > 0 && (
                  <Badge className="border-amber-500/40 bg-amber-500/20 text-amber-100">{organization.pendingJoinCount}</Badge>
                )}
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
