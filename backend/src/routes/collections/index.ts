import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { idListBodyLimitBytes, storedRequestBodyLimitBytes } from "../../lib/body-limits.js";
import { requireSession } from "../../lib/current-user.js";
import { assertCompleteOrder } from "../../lib/order.js";
import { IdParams, Name, OrderedIds, VariableMap, WorkspaceHeader } from "../../lib/schemas.js";
import * as collections from "../../repositories/collections.js";
import { changeIn, collectionIn, workspaceOf } from "./workspace-scope.js";
import { requestRoutes } from "./requests.js";

const EnvironmentBody = Type.Object({
  id: Type.Optional(Type.String()),
  name: Type.String({ maxLength: 200 }),
  variables: VariableMap,
});

const CollectionFields = {
  tags: Type.Array(Type.Unknown(), { maxItems: 1000 }),
  variables: VariableMap,
  environments: Type.Array(EnvironmentBody, { maxItems: 1000 }),
};

const CreateBody = Type.Object({
  name: Name,
  tags: Type.Optional(CollectionFields.tags),
  variables: Type.Optional(CollectionFields.variables),
  environments: Type.Optional(CollectionFields.environments),
});

const PatchBody = Type.Partial(Type.Object({ name: Name, ...CollectionFields }));

export const collectionRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;
  const headers = WorkspaceHeader;
  // Every route here and in the requests below needs a session; a call without one is refused before its body is read.
  app.addHook("onRequest", requireSession);

  app.get("/", { schema: { headers } }, async (request) => {
    const access = workspaceOf(request);
    return { collections: collections.listCollections(db, access.workspaceId) };
  });

  app.post("/", { bodyLimit: storedRequestBodyLimitBytes, schema: { headers, body: CreateBody } }, async (request, reply) => {
    const access = workspaceOf(request);
    const body = request.body;
    const { result: id, versionHash } = changeIn(request, access, () =>
      collections.createCollection(db, access.workspaceId, {
        ...body,
        name: body.name.trim(),
        environments: body.environments?.map((environment) => ({ ...environment, name: environment.name.trim() })),
      }),
    );
    return reply.status(201).send({ collection: collections.findCollection(db, access.workspaceId, id), versionHash });
  });

  app.patch("/reorder", { bodyLimit: idListBodyLimitBytes, schema: { headers, body: OrderedIds } }, async (request) => {
    const access = workspaceOf(request);
    const current = collections.listCollections(db, access.workspaceId).map((collection) => collection.id);
    assertCompleteOrder(request.body.orderedIds, current);
    const { versionHash } = changeIn(request, access, () => collections.reorderCollections(db, request.body.orderedIds));
    return { collections: collections.listCollections(db, access.workspaceId), versionHash };
  });

  app.get("/:id", { schema: { headers, params: IdParams } }, async (request) => {
    const access = workspaceOf(request);
    return { collection: collectionIn(request, access, request.params.id) };
  });

  app.patch("/:id", { bodyLimit: storedRequestBodyLimitBytes, schema: { headers, params: IdParams, body: PatchBody } }, async (request) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.id);
    const body = request.body;
    const { versionHash } = changeIn(request, access, () =>
      collections.updateCollection(db, collection.id, {
        ...body,
        name: body.name?.trim(),
        environments: body.environments?.map((environment) => ({ ...environment, name: environment.name.trim() })),
      }),
    );
    return { collection: collections.findCollection(db, access.workspaceId, collection.id), versionHash };
  });

  app.delete("/:id", { schema: { headers, params: IdParams } }, async (request) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.id);
    const { versionHash } = changeIn(request, access, () => collections.deleteCollection(db, collection.id));
    return { ok: true, versionHash };
  });

  await app.register(requestRoutes, { prefix: "/:collectionId/requests" });
};
