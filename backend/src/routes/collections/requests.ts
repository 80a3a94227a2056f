import type { FastifyPluginAsyncTypebox } from "@fastify/type-provider-typebox";
import { Type } from "@fastify/type-provider-typebox";
import { idListBodyLimitBytes, storedRequestBodyLimitBytes } from "../../lib/body-limits.js";
import { notFound } from "../../lib/http-error.js";
import { assertCompleteOrder } from "../../lib/order.js";
import { OrderedIds, WorkspaceHeader } from "../../lib/schemas.js";
import * as requests from "../../repositories/requests.js";
import { changeIn, collectionIn, workspaceOf } from "./workspace-scope.js";

const Row = Type.Object({ key: Type.String(), value: Type.String(), active: Type.Optional(Type.Boolean()) });
const Rows = Type.Array(Row, { maxItems: 10000 });

const RequestFields = {
  name: Type.String({ maxLength: 500 }),
  method: Type.String({ minLength: 1, maxLength: 32, pattern: "^[A-Za-z]+$" }),
  url: Type.String(),
  headers: Rows,
  queryParams: Rows,
  body: Type.Object({
    mode: Type.String({ maxLength: 32 }),
    content: Type.String(),
    meta: Type.Record(Type.String(), Type.Unknown()),
  }),
  auth: Type.Object({ type: Type.String({ maxLength: 32 }), config: Type.Record(Type.String(), Type.Unknown()) }),
  environmentId: Type.Union([Type.String(), Type.Null()]),
  tests: Type.String(),
};

const CreateBody = Type.Partial(Type.Object(RequestFields));
const PatchBody = Type.Partial(Type.Object(RequestFields));

const CollectionParams = Type.Object({ collectionId: Type.String() });
const RequestParams = Type.Object({ collectionId: Type.String(), requestId: Type.String() });

/** Stored methods are upper case, as the editor offers them. */
function normalised(fields: requests.RequestFields): requests.RequestFields {
  return { ...fields, method: fields.method.toUpperCase() };
}

export const requestRoutes: FastifyPluginAsyncTypebox = async (app) => {
  const db = app.db;
  const headers = WorkspaceHeader;

  function requestIn(collectionId: string, requestId: string) {
    const stored = requests.findRequest(db, collectionId, requestId);
    if (!stored) throw notFound("Request no encontrado");
    return stored;
  }

  app.get("/", { schema: { headers, params: CollectionParams } }, async (request) => {
    const collection = collectionIn(request, workspaceOf(request), request.params.collectionId);
    return { requests: requests.listRequests(db, collection.id) };
  });

  app.post("/", { bodyLimit: storedRequestBodyLimitBytes, schema: { headers, params: CollectionParams, body: CreateBody } }, async (request, reply) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.collectionId);
    const fields = normalised({ ...requests.emptyRequest, ...request.body });
    const { result, versionHash } = changeIn(request, access, () => requests.createRequest(db, collection.id, fields));
    return reply.status(201).send({ request: result, versionHash });
  });

  app.patch("/reorder", { bodyLimit: idListBodyLimitBytes, schema: { headers, params: CollectionParams, body: OrderedIds } }, async (request) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.collectionId);
    assertCompleteOrder(
      request.body.orderedIds,
      requests.listRequests(db, collection.id).map((stored) => stored.id),
    );
    const { versionHash } = changeIn(request, access, () => requests.reorderRequests(db, request.body.orderedIds));
    return { requests: requests.listRequests(db, collection.id), versionHash };
  });

  app.get("/:requestId", { schema: { headers, params: RequestParams } }, async (request) => {
    const collection = collectionIn(request, workspaceOf(request), request.params.collectionId);
    return { request: requestIn(collection.id, request.params.requestId) };
  });

  app.patch("/:requestId", { bodyLimit: storedRequestBodyLimitBytes, schema: { headers, params: RequestParams, body: PatchBody } }, async (request) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.collectionId);
    const stored = requestIn(collection.id, request.params.requestId);
    const fields = normalised({ ...stored, ...request.body });
    const { result, versionHash } = changeIn(request, access, () => requests.replaceRequest(db, collection.id, stored.id, fields));
    return { request: result, versionHash };
  });

  app.delete("/:requestId", { schema: { headers, params: RequestParams } }, async (request) => {
    const access = workspaceOf(request);
    const collection = collectionIn(request, access, request.params.collectionId);
    const stored = requestIn(collection.id, request.params.requestId);
    const { versionHash } = changeIn(request, access, () => requests.deleteRequest(db, stored.id));
    return { ok: true, versionHash };
  });
};
