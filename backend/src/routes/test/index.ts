import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { notFound } from "../../lib/http-error.js";
import { noStore } from "../../lib/protective-headers.js";
import { hashPassword } from "../../lib/secrets.js";
import { seedCrowd } from "../../repositories/crowd.js";
import { findOrganization } from "../../repositories/organizations.js";
import { listOutbox } from "../../repositories/outbox.js";

/** The password of every user that the crowd route makes. */
export const crowdPassword = "contraseña-multitud";

const CrowdBody = Type.Object({
  members: Type.Integer({ minimum: 0, maximum: 10_000 }),
  joinRequests: Type.Integer({ minimum: 0, maximum: 10_000 }),
});

/**
 * Lets end-to-end tests read the e-mails and fill an organisation with thousands of people at once
 * (registering each through the service would hash thousands of passwords); registered only when
 * the setting asks for it.
 */
export const testRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const schema = { querystring: Type.Object({ recipient: Type.Optional(Type.String()) }) };
  app.get("/outbox", { onRequest: noStore, schema }, async (request) => ({ messages: listOutbox(app.db, request.query.recipient) }));

  let crowdHash: Promise<string> | null = null;
  app.post(
    "/organizations/:orgId/crowd",
    { onRequest: noStore, schema: { params: Type.Object({ orgId: Type.String() }), body: CrowdBody } },
    async (request) => {
      if (!findOrganization(app.db, request.params.orgId)) throw notFound("Organización no encontrada");
      crowdHash ??= hashPassword(crowdPassword);
      return seedCrowd(app.db, request.params.orgId, request.body, await crowdHash);
    },
  );
};
