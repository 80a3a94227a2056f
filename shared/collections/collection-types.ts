import type { VariableMap } from "./variables";

export interface Environment {
  id: string;
  name: string;
  variables: VariableMap;
}

/** One entry of a workspace's collection list. */
export interface CollectionSummary {
  id: string;
  name: string;
  position?: number;
}

/** A collection with its variables and environments. */
export interface CollectionDetail {
  id: string;
  name: string;
  tags: unknown[];
  variables: VariableMap;
  environments: Environment[];
}
