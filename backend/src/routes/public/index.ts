import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { notFound } from "../../lib/http-error.js";
import { findOrganizationByInvite, ownerOf } from "../../repositories/organizations.js";

export const publicRoutes: FastifyPluginAsyncTypebox = async (app) => {
  app.get("/invite", { schema: { querystring: Type.Object({ token: Type.Optional(Type.String({ maxLength: 512 })) }) } }, async (request) => {
    const token = request.query.token;
    const organization = token ? findOrganizationByInvite(app.db, token) : null;
    const owner = organization ? ownerOf(app.db, organization.id) : null;
    if (!organization || !owner) throw notFound("Enlace de invitación no válido o revocado");
    return {
      organizationId: organization.id,
      organizationName: organization.name,
      owner: { displayName: `${owner.first_name} ${owner.last_name}`.trim(), username: owner.username },
    };
  });
};
