import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { currentUser, requireSession } from "../../lib/current-user.js";
import { organizationSummary, organizationsOfUser } from "../../repositories/organizations.js";
import { teamsOfUser } from "../../repositories/teams.js";
import { privateWorkspaceOf } from "../../repositories/workspaces.js";

export const privateWorkspaceLabel = "Mi workspace";

export const workspaceRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;
  // Every route here needs a session; a call without one is refused before its body is read.
  app.addHook("onRequest", requireSession);

  app.get("/tree", async (request) => {
    const user = currentUser(request);
    return {
      privateWorkspace: { id: privateWorkspaceOf(db, user.id), label: privateWorkspaceLabel },
      organizations: organizationsOfUser(db, user.id).map((row) => ({
        ...organizationSummary(row),
        versionHash: row.version_hash,
        teams: teamsOfUser(db, row.id, user.id).map((team) => ({ id: team.id, name: team.name, workspaceId: team.workspace_id })),
      })),
    };
  });
};
