import { useCallback, useMemo, useState, type RefObject } from "react";
import { toast } from "sonner";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { forgetWorkspaceWork } from "./forget-workspace-work";
import { failureOf, sessionToken, sidebarCall, teamPath } from "./sidebar-call";
import type { TeamDeletionDialogProps, TeamToDelete } from "./team-deletion-dialog";
import type { SidebarActionsHost } from "./use-sidebar-actions";

export interface TeamDeletion {
  dialog: TeamDeletionDialogProps;
  openFor(team: TeamToDelete): void;
}

/** The team deletion dialog's state and the deletion it confirms. */
export function useTeamDeletion(hostRef: RefObject<SidebarActionsHost>): TeamDeletion {
  const [team, setTeam] = useState<TeamToDelete | null>(null);
  const [confirmation, setConfirmation] = useState("");
  const [deleting, setDeleting] = useState(false);

  const close = useCallback(() => {
    setTeam(null);
    setConfirmation("");
  }, []);

  const openFor = useCallback((chosen: TeamToDelete) => {
    setTeam(chosen);
    setConfirmation("");
  }, []);

  const deleteTeam = useCallback(async () => {
    const token = sessionToken();
    if (!token || !team) return;
    if (confirmation.trim() !== team.teamName) {
      toast.error("Escribe el nombre exacto del equipo para confirmar.");
      return;
    }
    setDeleting(true);
    try {
      const answer = await sidebarCall(teamPath(team.teamId), { token, method: "DELETE" });
      if (!answer.ok) {
        toast.error(failureOf(answer, "No se pudo eliminar el equipo"));
        return;
      }
      toast.success("Equipo eliminado");
      close();
      const host = hostRef.current;
      // The team's drafts and edit buffers could never be saved again, so they go with it.
      forgetWorkspaceWork(team.workspaceId, host.collectionsOf(team.workspaceId).map((collection) => collection.id));
      host.forgetWorkspaceLists(team.workspaceId);
      await host.loadWorkspaceTree();
      useWorkspaceNavStore.getState().bumpCollectionsReload();
    } finally {
      setDeleting(false);
    }
  }, [team, confirmation, close, hostRef]);

  const dialog = useMemo<TeamDeletionDialogProps>(
    () => ({
      team,
      confirmation,
      setConfirmation,
      deleting,
      cancel: () => {
        if (!deleting) close();
      },
      confirm: () => void deleteTeam(),
    }),
    [team, confirmation, deleting, close, deleteTeam],
  );

  return { dialog, openFor };
}
