import type { FastifyRequest } from "fastify";
import { currentUser } from "../../lib/current-user.js";
import { notFound } from "../../lib/http-error.js";
import { findCollection } from "../../repositories/collections.js";
import { touchOrganization } from "../../repositories/organizations.js";
import { accessibleWorkspace, type WorkspaceAccess } from "../../repositories/workspaces.js";

/** The workspace named by X-Workspace-Id when the caller may work in it; anything else is missing. */
export function workspaceOf(request: FastifyRequest): WorkspaceAccess {
  const user = currentUser(request);
  const header = request.headers["x-workspace-id"];
  const workspaceId = typeof header === "string" ? header : "";
  const access = workspaceId ? accessibleWorkspace(request.server.db, workspaceId, user.id) : null;
  if (!access) throw notFound("Workspace no encontrado");
  return access;
}

export function collectionIn(request: FastifyRequest, access: WorkspaceAccess, collectionId: string) {
  const collection = findCollection(request.server.db, access.workspaceId, collectionId);
  if (!collection) throw notFound("Colección no encontrada");
  return collection;
}

/**
 * Runs one change in the workspace; a team workspace's organisation gets a new version hash,
 * which the answer carries.
 */
export function changeIn<T>(request: FastifyRequest, access: WorkspaceAccess, work: () => T): { result: T; versionHash?: string } {
  const db = request.server.db;
  return db.transaction(() => {
    const result = work();
    return access.orgId ? { result, versionHash: touchOrganization(db, access.orgId) } : { result };
  })();
}
