import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { currentUser, requireSession } from "../../lib/current-user.js";
import { forbidden, notFound } from "../../lib/http-error.js";
import { IdParams } from "../../lib/schemas.js";
import { roleOf, touchOrganization } from "../../repositories/organizations.js";
import { deleteTeam, findTeam } from "../../repositories/teams.js";

export const teamRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;
  // Every route here needs a session; a call without one is refused before its body is read.
  app.addHook("onRequest", requireSession);

  /** Deleting a team deletes its workspace with every collection and request in it. */
  app.delete("/:id", { schema: { params: IdParams } }, async (request) => {
    const user = currentUser(request);
    const team = findTeam(db, request.params.id);
    // Someone outside the organisation learns nothing about its teams.
    const role = team ? roleOf(db, team.org_id, user.id) : null;
    if (!team || !role) throw notFound("Equipo no encontrado");
    if (role !== "owner") throw forbidden("Solo el dueño de la organización puede eliminar equipos");
    const versionHash = db.transaction(() => {
      deleteTeam(db, team.id);
      return touchOrganization(db, team.org_id);
    })();
    return { ok: true, versionHash };
  });
};
