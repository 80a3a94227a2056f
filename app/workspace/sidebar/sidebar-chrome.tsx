import { House, LayoutGrid, LogOut, Settings } from "lucide-react";
import { Link, useNavigate } from "react-router";
import { logout } from "@/shared/session/logout";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { missingUrlDotClass, unsavedDotClass } from "./request-status-dots";
import { SidebarLogo } from "./sidebar-logo";

function LegendEntry({ dotClass, label }: { dotClass: string; label: string }) {
  return (
    <li className="flex items-center gap-1.5">
      <span aria-hidden className={cn("size-1.5 rounded-full", dotClass)} />
      {label}
    </li>
  );
}

/** The top of the sidebar: the logo, the way home, what the dots mean and signing out. */
export function SidebarHeader() {
  const navigate = useNavigate();
  return (
    <header className="flex shrink-0 flex-col gap-3 border-b border-white/[0.06] px-4 pt-4 pb-3">
      <div className="flex items-center justify-between gap-2">
        <SidebarLogo />
        <div className="flex items-center gap-1">
          <Button asChild variant="ghost" size="sm" className="h-7 px-2 text-muted-foreground hover:text-foreground">
            <Link to="/workspace">
              <House aria-hidden />
              Mi hub
            </Link>
          </Button>
          <Button
            type="button"
            variant="ghost"
            size="sm"
            className="h-7 px-2 text-muted-foreground hover:bg-red-500/10 hover:text-red-300"
            onClick={() => logout(navigate)}
          >
            <LogOut aria-hidden />
            Salir
          </Button>
        </div>
      </div>
      <ul aria-label="Leyenda de estado en la lista" className="flex items-center gap-4 text-[11px] text-muted-foreground">
        <LegendEntry dotClass={unsavedDotClass} label="Editado" />
        <LegendEntry dotClass={missingUrlDotClass} label="Falta URL" />
      </ul>
    </header>
  );
}

const footerButtonClass = "h-8 w-full justify-start gap-2 px-2.5 text-[13px] font-normal text-muted-foreground hover:text-foreground";

/** The bottom of the sidebar: back to the start screen, and the organisation settings. */
export function SidebarFooter() {
  const navigate = useNavigate();
  const hasActiveWorkspace = useWorkspaceNavStore((state) => state.activeWorkspaceId !== null);
  return (
    <footer className="flex shrink-0 flex-col gap-0.5 border-t border-white/[0.06] p-2">
      <Button
        type="button"
        variant="ghost"
        className={footerButtonClass}
        disabled={!hasActiveWorkspace}
        onClick={() => useWorkspaceNavStore.getState().setActiveWorkspace(null)}
      >
        <LayoutGrid aria-hidden />
        Vista resumen
      </Button>
      <Button type="button" variant="ghost" className={footerButtonClass} onClick={() => void navigate("/organizations")}>
        <Settings aria-hidden />
        Configuración de Hub
      </Button>
    </footer>
  );
}
