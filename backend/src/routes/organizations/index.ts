import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { currentUser, requireSession } from "../../lib/current-user.js";
import { badRequest, conflict, forbidden, notFound } from "../../lib/http-error.js";
import { inviteLink } from "../../lib/mail.js";
import { noStore } from "../../lib/protective-headers.js";
import { idListBodyLimitBytes } from "../../lib/body-limits.js";
import { IdList, IdParams, Name } from "../../lib/schemas.js";
import * as orgs from "../../repositories/organizations.js";
import { createTeam, findTeam, setTeamMembers } from "../../repositories/teams.js";
import { findUserById } from "../../repositories/users.js";
import { membershipOf, ownershipOf } from "./access.js";
import { organizationDetail } from "./detail.js";

const UserParams = Type.Object({ id: Type.String(), userId: Type.String() });
const TeamParams = Type.Object({ id: Type.String(), teamId: Type.String() });
const NameBody = Type.Object({ name: Name });

export const organizationRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;
  // Every route here needs a session; a call without one is refused before its body is read.
  app.addHook("onRequest", requireSession);

  /** Runs one change inside an organisation and gives it its new version hash. */
  function change(orgId: string, work: () => void): string {
    return db.transaction(() => {
      work();
      return orgs.touchOrganization(db, orgId);
    })();
  }

  app.get("/", async (request) => {
    const user = currentUser(request);
    return {
      organizations: orgs.organizationsOfUser(db, user.id).map((row) => ({
        ...orgs.organizationSummary(row),
        pendingJoinCount: row.role === "owner" ? row.pending_join_count : 0,
      })),
    };
  });

  app.post("/", { schema: { body: NameBody } }, async (request, reply) => {
    const user = currentUser(request);
    const organization = db.transaction(() => orgs.createOrganization(db, request.body.name.trim(), user.id))();
    return reply.status(201).send({
      organization: { id: organization.id, name: organization.name },
      versionHash: organization.version_hash,
    });
  });

  app.post("/join", { schema: { body: Type.Object({ token: Type.String({ maxLength: 512 }) }) } }, async (request) => {
    const user = currentUser(request);
    if (!user.email_verified_at) throw forbidden("Email not verified");
    const organization = orgs.findOrganizationByInvite(db, request.body.token);
    if (!organization) throw notFound("Enlace de invitación no válido o revocado");
    if (orgs.roleOf(db, organization.id, user.id)) throw conflict("Ya eres miembro de esta organización");
    if (orgs.hasJoinRequest(db, organization.id, user.id)) return { ok: true, organizationId: organization.id };
    change(organization.id, () => orgs.addJoinRequest(db, organization.id, user.id));
    return { ok: true, organizationId: organization.id };
  });

  app.get("/:id", { onRequest: noStore, schema: { params: IdParams } }, async (request) => {
    const user = currentUser(request);
    return { organization: organizationDetail(db, membershipOf(db, request.params.id, user.id)) };
  });

  app.get("/:id/version", { schema: { params: IdParams } }, async (request) => {
    const user = currentUser(request);
    return { versionHash: membershipOf(db, request.params.id, user.id).organization.version_hash };
  });

  app.patch("/:id", { schema: { params: IdParams, body: NameBody } }, async (request) => {
    const { organization } = ownershipOf(db, request.params.id, currentUser(request).id);
    const name = request.body.name.trim();
    const versionHash = change(organization.id, () => orgs.renameOrganization(db, organization.id, name));
    return { organization: { id: organization.id, name }, versionHash };
  });

  app.delete("/:id", { schema: { params: IdParams } }, async (request) => {
    const { organization } = ownershipOf(db, request.params.id, currentUser(request).id);
    orgs.deleteOrganization(db, organization.id);
    return { ok: true };
  });

  app.post("/:id/invite", { onRequest: noStore, schema: { params: IdParams } }, async (request) => {
    const user = currentUser(request);
    const { organization } = ownershipOf(db, request.params.id, user.id);
    const token = orgs.newInviteToken();
    const versionHash = change(organization.id, () => orgs.setInviteToken(db, organization.id, token));
    app.sendMail(user.email, "invite", inviteLink(token));
    return { inviteUrl: inviteLink(token), versionHash };
  });

  app.delete("/:id/invite", { schema: { params: IdParams } }, async (request) => {
    const { organization } = ownershipOf(db, request.params.id, currentUser(request).id);
    const versionHash = change(organization.id, () => orgs.setInviteToken(db, organization.id, null));
    return { ok: true, versionHash };
  });

  for (const decision of ["approve", "reject"] as const) {
    app.post(`/:id/join-requests/:userId/${decision}`, { schema: { params: UserParams } }, async (request) => {
      const { organization } = ownershipOf(db, request.params.id, currentUser(request).id);
      const applicantId = request.params.userId;
      if (!orgs.hasJoinRequest(db, organization.id, applicantId)) throw notFound("Solicitud no encontrada");
      const versionHash = change(organization.id, () => {
        orgs.removeJoinRequest(db, organization.id, applicantId);
        if (decision === "approve") orgs.addMember(db, organization.id, applicantId);
      });
      return { ok: true, versionHash };
    });
  }

  app.post("/:id/teams", { schema: { params: IdParams, body: NameBody } }, async (request, reply) => {
    const user = currentUser(request);
    const { organization } = ownershipOf(db, request.params.id, user.id);
    let team = null as ReturnType<typeof createTeam> | null;
    const versionHash = change(organization.id, () => {
      team = createTeam(db, organization.id, request.body.name.trim(), user.id);
    });
    return reply.status(201).send({ team: { id: team!.id, name: team!.name, workspaceId: team!.workspace_id }, versionHash });
  });

  app.patch(
    "/:id/teams/:teamId/members",
    { bodyLimit: idListBodyLimitBytes, schema: { params: TeamParams, body: Type.Object({ memberIds: IdList }) } },
    async (request) => {
      const { organization } = ownershipOf(db, request.params.id, currentUser(request).id);
      const team = findTeam(db, request.params.teamId);
      if (!team || team.org_id !== organization.id) throw notFound("Equipo no encontrado");
      const memberIds = [...new Set(request.body.memberIds)];
      if (memberIds.some((id) => !orgs.roleOf(db, organization.id, id))) {
        throw badRequest("Solo los miembros de la organización pueden formar parte de un equipo");
      }
      const versionHash = change(organization.id, () => setTeamMembers(db, team.id, memberIds));
      return { ok: true, versionHash };
    },
  );

  app.patch(
    "/:id/transfer-owner",
    { schema: { params: IdParams, body: Type.Object({ newOwnerId: Type.String() }) } },
    async (request) => {
      const user = currentUser(request);
      const { organization } = ownershipOf(db, request.params.id, user.id);
      const newOwnerId = request.body.newOwnerId;
      if (newOwnerId === user.id) throw badRequest("Ya eres el dueño de la organización");
      if (orgs.roleOf(db, organization.id, newOwnerId) !== "member") throw badRequest("El nuevo dueño debe ser miembro de la organización");
      const versionHash = change(organization.id, () => orgs.transferOwnership(db, organization.id, user.id, newOwnerId));
      return { ok: true, newOwnerUsername: findUserById(db, newOwnerId)?.username, versionHash };
    },
  );

  app.delete("/:id/members/:userId", { schema: { params: UserParams } }, async (request) => {
    const user = currentUser(request);
    const { organization } = ownershipOf(db, request.params.id, user.id);
    const role = orgs.roleOf(db, organization.id, request.params.userId);
    if (!role) throw notFound("Miembro no encontrado");
    if (role === "owner") throw badRequest("No puedes eliminar al dueño de la organización");
    const versionHash = change(organization.id, () => orgs.removeMember(db, organization.id, request.params.userId));
    return { ok: true, versionHash };
  });

  app.post("/:id/leave", { schema: { params: IdParams } }, async (request) => {
    const user = currentUser(request);
    const { organization, role } = membershipOf(db, request.params.id, user.id);
    if (role === "owner") {
      throw conflict("El dueño no puede salir de la organización: transfiere la propiedad o elimina la organización");
    }
    change(organization.id, () => orgs.removeMember(db, organization.id, user.id));
    return { ok: true };
  });
};
