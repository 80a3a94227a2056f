import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";

/** The product version that this service reports to the pages' update check. */
export const serviceVersion = "1.2.0";

export const healthRoutes: FastifyPluginAsyncTypebox = async (app) => {
  app.get("/ping", { schema: { response: { 200: Type.String() } } }, async (_request, reply) => reply.type("text/plain").send("OK"));
  app.get("/api/version", { schema: { response: { 200: Type.Object({ version: Type.String() }) } } }, async () => ({
    version: serviceVersion,
  }));
};
