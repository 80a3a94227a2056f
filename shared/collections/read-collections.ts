import { isJsonObject, textOr } from "@/shared/request/json-values";
import type { CollectionDetail, CollectionSummary, Environment } from "./collection-types";
import type { VariableMap } from "./variables";

const readVariables = (value: unknown): VariableMap => (isJsonObject(value) ? value : {});

function readEnvironment(value: unknown): Environment | null {
  if (!isJsonObject(value) || typeof value.id !== "string") return null;
  return { id: value.id, name: textOr(value.name, ""), variables: readVariables(value.variables) };
}

/** The `collections` of a list answer; entries without an id are left out, an absent list is empty. */
export function readCollectionSummaries(body: unknown): CollectionSummary[] {
  const list = isJsonObject(body) ? body.collections : undefined;
  if (!Array.isArray(list)) return [];
  return list.filter(isJsonObject).flatMap((entry) => {
    if (typeof entry.id !== "string") return [];
    const summary: CollectionSummary = { id: entry.id, name: textOr(entry.name, "") };
    if (typeof entry.position === "number") summary.position = entry.position;
    return [summary];
  });
}

/** The `collection` of a detail answer, or null when it has none. */
export function readCollectionDetail(body: unknown): CollectionDetail | null {
  const collection = isJsonObject(body) ? body.collection : undefined;
  if (!isJsonObject(collection) || typeof collection.id !== "string") return null;
  const environments = Array.isArray(collection.environments) ? collection.environments : [];
  return {
    id: collection.id,
    name: textOr(collection.name, ""),
    tags: Array.isArray(collection.tags) ? collection.tags : [],
    variables: readVariables(collection.variables),
    environments: environments.map(readEnvironment).filter((environment) => environment !== null),
  };
}
