import { Button, type ButtonProps } from "@/ui/button";
import type { TabProps } from "./general-tab";
import { PersonRows } from "./person-rows";
import { SectionCard } from "./section-card";

const requestedAtFormat = new Intl.DateTimeFormat("es", { dateStyle: "short", timeStyle: "short" });

function formatRequestedAt(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : requestedAtFormat.format(date);
}

const decisions: { decision: "approve" | "reject"; label: string; variant?: ButtonProps["variant"]; className: string }[] = [
  // Emerald 700: white small text on the lighter 600 falls short of 4.5:1.
  { decision: "approve", label: "Aprobar", className: "bg-emerald-700 text-white" },
  { decision: "reject", label: "Rechazar", variant: "outline", className: "border-red-500/50 text-red-300" },
];

export function PendingJoinsCard({ detail, actions }: TabProps) {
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
      <PersonRows
        label="Solicitudes"
        people={detail.pendingJoins}
        keyOf={(join) => join.userId}
        detailOf={(join) => `${join.email} · ${formatRequestedAt(join.requestedAt)}`}
        controlsOf={(join, tabIndex) => (
          <div className="flex shrink-0 gap-2">
            {decisions.map(({ decision, label, variant, className }) => (
              <Button
                key={decision}
                size="sm"
                variant={variant}
                className={className}
                tabIndex={tabIndex}
                onClick={() => actions.decideJoinRequest(join.userId, decision)}
              >
                {label}
              </Button>
            ))}
          </div>
        )}
      />
    </SectionCard>
  );
}
