import { CircleUser, Crown } from "lucide-react";
import type { OrgRole } from "@/shared/stores/workspace-tree";
import { Badge } from "./badge";
import { cn } from "./cn";

export type OrgBadgeVariant = "sidebar" | "compact" | "card";

export interface OrgBadgeProps {
  name: string;
  role: OrgRole;
  ownerUsername?: string;
  teamsCount?: number;
  requestsCount?: number;
  variant?: OrgBadgeVariant;
  className?: string;
}

function ownerHandle(ownerUsername: string | undefined): string {
  const trimmed = ownerUsername?.trim() ?? "";
  return trimmed === "" ? "…" : trimmed;
}

function OrgIcon({ isOwner, variant }: { isOwner: boolean; variant: OrgBadgeVariant }) {
  const size = { compact: "size-3.5", card: "size-4", sidebar: "size-3" }[variant];
  const label = variant === "card" ? (isOwner ? "Organización propia" : "Organización compartida") : undefined;
  const a11y = label ? { role: "img", "aria-label": label } : { "aria-hidden": true };
  if (isOwner) return <Crown className={cn(size, "shrink-0 text-amber-400/90")} {...a11y} />;
  const tint = variant === "sidebar" ? "text-sky-300/70" : "text-sky-300/80";
  return <CircleUser className={cn(size, "shrink-0", tint)} {...a11y} />;
}

function CountsLine({ teams, requests, className }: { teams: number; requests: number; className: string }) {
  return (
    <p className={cn("text-[11px] leading-snug tracking-normal text-muted-foreground", className)}>
      {teams} equipos · {requests} requests
    </p>
  );
}

const countsPlacement: Record<OrgBadgeVariant, string> = {
  compact: "pl-[22px]",
  card: "mt-2",
  sidebar: "pl-4 font-mono text-[10px] uppercase tracking-wider",
};

function FirstLine({ name, isOwner, handle, variant }: { name: string; isOwner: boolean; handle: string; variant: OrgBadgeVariant }) {
  const icon = <OrgIcon isOwner={isOwner} variant={variant} />;
  if (variant === "compact") {
    return (
      <div className="flex min-w-0 items-center gap-1.5 text-sm">
        {icon}
        <span className="truncate">
          <span className="font-medium text-foreground">{name}</span>
          {!isOwner && <span className="font-normal text-muted-foreground"> de @{handle}</span>}
        </span>
      </div>
    );
  }
  if (variant === "card") {
    return (
      <div className="flex flex-wrap items-center gap-2">
        {icon}
        <span className={cn("text-base font-semibold tracking-tight", isOwner && "truncate")}>
          {name}
          {!isOwner && <span className="font-normal text-muted-foreground"> de @{handle}</span>}
        </span>
        {isOwner ? (
          <Badge className="border-amber-500/40 bg-amber-500/10 text-[10px] text-amber-100">Tuya</Badge>
        ) : (
          <Badge className="border-sky-500/35 bg-sky-500/10 text-[10px] text-sky-100">Compartida</Badge>
        )}
      </div>
    );
  }
  return (
    <div className="flex min-w-0 items-center gap-1.5">
      {icon}
      <span className="truncate font-mono text-[10px] uppercase tracking-widest">
        {isOwner ? (
          name
        ) : (
          <>
            <span className="text-foreground">{name}</span>
            <span className="text-muted-foreground"> · @{handle}</span>
          </>
        )}
      </span>
    </div>
  );
}

/** The organisation label shared by the sidebar tree, the organisation list and the start screen. */
export function OrgBadge({ name, role, ownerUsername, teamsCount, requestsCount, variant = "sidebar", className }: OrgBadgeProps) {
  const isOwner = role === "owner";
  const showCounts = teamsCount !== undefined && requestsCount !== undefined;
  return (
    <div className={cn("min-w-0", variant !== "card" && "flex flex-col gap-0.5", className)}>
      <FirstLine name={name} isOwner={isOwner} handle={ownerHandle(ownerUsername)} variant={variant} />
      {showCounts && <CountsLine teams={teamsCount} requests={requestsCount} className={countsPlacement[variant]} />}
    </div>
  );
}
