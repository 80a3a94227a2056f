import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { noStore } from "../../lib/protective-headers.js";
import { listOutbox } from "../../repositories/outbox.js";

/** Lets end-to-end tests read the e-mails; registered only when the setting asks for it. */
export const testRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const schema = { querystring: Type.Object({ recipient: Type.Optional(Type.String()) }) };
  app.get("/outbox", { onRequest: noStore, schema }, async (request) => ({ messages: listOutbox(app.db, request.query.recipient) }));
};
