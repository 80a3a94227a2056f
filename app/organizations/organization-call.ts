import { apiFetch } from "@/shared/api/api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";

export type CallOutcome = { ok: true; body: unknown } | { ok: false; error: string };

export interface OrganizationCall {
  method: "GET" | "POST" | "PATCH" | "DELETE";
  path: string;
  /** The JSON text sent; a body always goes with "Content-Type: application/json". */
  body?: string;
  /** The text shown when a refusal carries no `error`. */
  failure: string;
}

/** One call of the organisation page. Rejects only when the service cannot be reached. */
export async function callOrganizations(token: string, call: OrganizationCall): Promise<CallOutcome> {
  const response = await apiFetch(call.path, {
    method: call.method,
    token,
    ...(call.body === undefined ? {} : { body: call.body, headers: { "Content-Type": "application/json" } }),
  });
  const body = await readJsonBody(response);
  return response.ok ? { ok: true, body } : { ok: false, error: apiErrorText(body, call.failure) };
}

export function organizationPath(orgId: string, rest = ""): string {
  return `/organizations/${encodeURIComponent(orgId)}${rest}`;
}
