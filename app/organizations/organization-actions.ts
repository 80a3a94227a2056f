import { toast } from "sonner";
import { organizationPath } from "./organization-call";
import { createdOrganizationId, newOwnerUsername } from "./organization-records";
import { typedNameMatches, type OrganizationsPageState } from "./use-organizations-page";

const EMPTY_OBJECT = "{}";

/**
 * The page's actions, each one call with its own success steps. Each acts on the organisation whose
 * detail is on screen, never on one that the address names but has not shown yet.
 */
export function organizationActions(page: OrganizationsPageState) {
  const { detail, fields, runAction, withFlag, withId, loadOrganizations, reloadDetail } = page;
  const orgPath = (rest = "") => organizationPath(detail?.id ?? "", rest);
  const hasOrg = page.token !== null && detail !== null;

  return {
    createOrganization: () => {
      const name = fields.newOrgName.trim();
      if (!page.token || name === "") return;
      void withFlag("creating", () =>
        runAction({
          call: { method: "POST", path: "/organizations", body: JSON.stringify({ name }), failure: "No se pudo crear" },
          onSuccess: async (body) => {
            toast.success("Organización creada");
            fields.setNewOrgName("");
            await loadOrganizations();
            const id = createdOrganizationId(body);
            if (id) page.selectOrganization(id);
          },
        }),
      );
    },

    renameOrganization: () => {
      const name = fields.renameField.trim();
      if (!hasOrg || name === "" || name === detail.name) return;
      void withFlag("renaming", () =>
        runAction({
          call: { method: "PATCH", path: orgPath(), body: JSON.stringify({ name }), failure: "No se pudo actualizar el nombre" },
          onSuccess: async () => {
            toast.success("Organización actualizada");
            await reloadDetail();
            await loadOrganizations();
            await page.reloadTreeAfterRename();
          },
        }),
      );
    },

    generateInviteLink: () => {
      if (!hasOrg) return;
      void withFlag("generating", () =>
        runAction({
          call: { method: "POST", path: orgPath("/invite"), body: EMPTY_OBJECT, failure: "No se pudo generar el enlace" },
          onSuccess: async () => {
            toast.success("Enlace de invitación listo");
            await reloadDetail();
            await loadOrganizations();
          },
        }),
      );
    },

    revokeInviteLink: () => {
      if (!hasOrg) return;
      void runAction({
        call: { method: "DELETE", path: orgPath("/invite"), failure: "No se pudo revocar" },
        onSuccess: async () => {
          toast.success("Enlace de invitación revocado");
          await reloadDetail();
        },
      });
    },

    copyInviteUrl: async () => {
      const url = detail?.inviteUrl;
      if (!url) return;
      try {
        await navigator.clipboard.writeText(url);
        toast.success("URL de invitación copiada");
      } catch {
        const text = "No se pudo copiar al portapapeles";
        page.setError(text);
        toast.error(text);
      }
    },

    decideJoinRequest: (userId: string, decision: "approve" | "reject") => {
      if (!hasOrg) return;
      void runAction({
        call: {
          method: "POST",
          path: orgPath(`/join-requests/${encodeURIComponent(userId)}/${decision}`),
          body: EMPTY_OBJECT,
          failure: decision === "approve" ? "No se pudo aprobar" : "No se pudo rechazar",
        },
        notifyFailure: false,
        onSuccess: async () => {
          await reloadDetail();
          await loadOrganizations();
        },
      });
    },

    createTeam: () => {
      const name = fields.newTeamName.trim();
      if (!hasOrg || name === "") return;
      void withFlag("creatingTeam", () =>
        runAction({
          call: { method: "POST", path: orgPath("/teams"), body: JSON.stringify({ name }), failure: "No se pudo crear el equipo" },
          onSuccess: async () => {
            toast.success("Equipo creado");
            fields.setNewTeamName("");
            await reloadDetail();
          },
        }),
      );
    },

    saveTeamMembers: (teamId: string) => {
      if (!hasOrg) return;
      const memberIds = page.teamSelection[teamId] ?? [];
      void withId("savingTeamId", teamId, () =>
        runAction({
          call: {
            method: "PATCH",
            path: orgPath(`/teams/${encodeURIComponent(teamId)}/members`),
            body: JSON.stringify({ memberIds }),
            failure: "No se pudo guardar el equipo",
          },
          onSuccess: async () => {
            toast.success("Equipo actualizado");
            await reloadDetail();
          },
        }),
      );
    },

    removeMember: (userId: string) => {
      if (!hasOrg) return;
      void withId("removingMemberId", userId, () =>
        runAction({
          call: { method: "DELETE", path: orgPath(`/members/${encodeURIComponent(userId)}`), failure: "No se pudo revocar el acceso" },
          onSuccess: async () => {
            toast.success("Miembro eliminado de la organización");
            await reloadDetail();
            await loadOrganizations();
          },
        }),
      );
    },

    transferOwnership: () => {
      const newOwnerId = fields.transferTo;
      if (!hasOrg || newOwnerId === "") return;
      void withFlag("transferring", () =>
        runAction({
          call: {
            method: "PATCH",
            path: orgPath("/transfer-owner"),
            body: JSON.stringify({ newOwnerId }),
            failure: "No se pudo transferir la propiedad",
          },
          onSuccess: async (body) => {
            const name = newOwnerUsername(body);
            toast.success(name ? `Propiedad transferida a @${name}` : "Propiedad transferida");
            fields.setTransferTo("");
            await reloadDetail();
            await loadOrganizations();
          },
        }),
      );
    },

    deleteOrganization: () => {
      if (!hasOrg) return;
      if (!typedNameMatches(fields.typedOrgName, detail.name)) {
        toast.error("El nombre no coincide con la organización.");
        return;
      }
      void withFlag("deleting", () =>
        runAction({
          call: { method: "DELETE", path: orgPath(), failure: "No se pudo eliminar la organización" },
          onSuccess: async () => {
            toast.success("Organización eliminada permanentemente");
            fields.setTypedOrgName("");
            await leavePage();
          },
        }),
      );
    },

    deleteSelectedTeam: () => {
      const team = page.markedTeam;
      if (!page.token || !team) return;
      if (!typedNameMatches(fields.typedTeamName, team.name)) {
        toast.error("El nombre no coincide con el equipo.");
        return;
      }
      void withId("deletingTeamId", team.id, () =>
        runAction({
          call: { method: "DELETE", path: `/teams/${encodeURIComponent(team.id)}`, failure: "No se pudo eliminar el equipo" },
          onSuccess: async () => {
            toast.success(`Equipo «${team.name}» eliminado`);
            page.markTeam(null);
            await reloadDetail();
            await loadOrganizations();
          },
        }),
      );
    },

    leaveOrganization: () => {
      if (!hasOrg) return;
      void withFlag("leaving", () =>
        runAction({
          call: { method: "POST", path: orgPath("/leave"), body: EMPTY_OBJECT, failure: "No se pudo abandonar la organización" },
          onSuccess: async () => {
            toast.success("Has salido de la organización");
            await leavePage();
          },
        }),
      );
    },
  };

  async function leavePage() {
    void page.navigate("/organizations");
    await loadOrganizations();
    page.clearDetail();
  }
}

export type OrganizationActions = ReturnType<typeof organizationActions>;
