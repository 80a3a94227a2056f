import type { CollectionDetail } from "@/shared/collections/collection-types";
import type { VariableMap } from "@/shared/collections/variables";
import { emptyBody, noAuth, type RequestPayload, type StoredRequest } from "@/shared/request/request-types";

export const COPY_SUFFIX = " (copia)";

/** What a new collection is created with when it copies another. */
export interface CollectionCopyPayload {
  name: string;
  tags: unknown[];
  variables: VariableMap;
  /** The new collection gives its environments their own ids. */
  environments: { name: string; variables: VariableMap }[];
}

/** A stored request as the body that creates its copy, under the given name. */
export function requestCopyPayload(request: StoredRequest, name: string): RequestPayload {
  const payload: RequestPayload = {
    name,
    method: request.method,
    url: request.url,
    headers: request.headers,
    queryParams: request.queryParams,
    body: request.body ?? emptyBody(),
    auth: request.auth ?? noAuth(),
    tests: request.tests ?? "",
  };
  if (typeof request.environmentId === "string") payload.environmentId = request.environmentId;
  return payload;
}

export function collectionCopyPayload(collection: CollectionDetail): CollectionCopyPayload {
  return {
    name: `${collection.name}${COPY_SUFFIX}`,
    tags: collection.tags,
    variables: collection.variables,
    environments: collection.environments.map(({ name, variables }) => ({ name, variables })),
  };
}
