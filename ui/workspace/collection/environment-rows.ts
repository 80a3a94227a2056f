import type { EnvironmentPayload } from "@/shared/collections/collections-api";
import type { Environment } from "@/shared/collections/collection-types";
import { parseJson } from "@/shared/request/json-values";

/** One environment as edited in the settings panel. */
export interface EnvironmentEditorRow {
  /** The environment's id, or "tmp-" and a time for one added in the panel. */
  clientKey: string;
  /** Absent for one added in the panel. */
  serverId?: string;
  name: string;
  variablesJson: string;
}

/** The editor text of a variables value: two-space JSON. */
export const variablesText = (variables: unknown): string => JSON.stringify(variables ?? {}, null, 2);

export function rowsFromEnvironments(environments: Environment[]): EnvironmentEditorRow[] {
  return environments.map((environment) => ({
    clientKey: environment.id,
    serverId: environment.id,
    name: environment.name,
    variablesJson: variablesText(environment.variables),
  }));
}

export function newEnvironmentRow(now: number): EnvironmentEditorRow {
  return { clientKey: `tmp-${now}`, name: "Nuevo ambiente", variablesJson: "{\n}\n" };
}

/** A variables text as typed; the empty text means {}. Undefined when it is not JSON. */
export function parseVariablesText(text: string): unknown {
  return parseJson(text === "" ? "{}" : text);
}

export type EnvironmentsParse = { ok: true; environments: EnvironmentPayload[] } | { ok: false; message: string };

/** The rows as the save sends them, or the message for the first row whose variables are not JSON. */
export function environmentsFromRows(rows: EnvironmentEditorRow[]): EnvironmentsParse {
  const environments: EnvironmentPayload[] = [];
  for (const row of rows) {
    const variables = parseVariablesText(row.variablesJson);
    if (variables === undefined) return { ok: false, message: `JSON inválido en ambiente "${row.name}"` };
    environments.push({ ...(row.serverId === undefined ? {} : { id: row.serverId }), name: row.name.trim(), variables });
  }
  return { ok: true, environments };
}
