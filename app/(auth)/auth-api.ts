import { rawApiFetch } from "@/shared/api/raw-api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";

/** Body of POST "/auth/login": the fields as typed. */
export interface LoginRequest {
  email: string;
  password: string;
}

/** Body of POST "/auth/register", keys in the order the back end documents them. */
export interface RegisterRequest {
  username: string;
  email: string;
  firstName: string;
  lastName: string;
  /** The date input's value: YYYY-MM-DD. */
  birthDate: string;
  password: string;
  /** Left out when the field is empty, never sent as "". */
  company?: string;
  useType: string;
}

/** A successful login or registration; `user` is still the back end's raw record. */
export interface AuthResult {
  token: string;
  user: Record<string, unknown>;
}

export type AuthCallOutcome =
  | { kind: "signed-in"; result: AuthResult }
  | { kind: "refused"; error: string }
  /** A 2xx answer that lacks the token or the user: nothing to go on with, nothing to report. */
  | { kind: "incomplete" }
  /** The service could not be reached, or its 2xx answer was no JSON object. */
  | { kind: "unreachable" };

function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function readAuthResult(body: Record<string, unknown>): AuthResult | null {
  const { token, user } = body;
  if (typeof token !== "string" || token === "") return null;
  if (!isJsonObject(user) || Object.keys(user).length === 0) return null;
  return { token, user };
}

/**
 * Login and registration go to the back end directly: no session exists yet, so no organisation
 * version check belongs around them.
 */
export async function postAuthRequest(
  path: "/auth/login" | "/auth/register",
  request: LoginRequest | RegisterRequest,
  refusedText: string,
): Promise<AuthCallOutcome> {
  let response: Response;
  try {
    response = await rawApiFetch(path, { method: "POST", body: JSON.stringify(request) });
  } catch {
    return { kind: "unreachable" };
  }
  const body = await readJsonBody(response);
  if (!response.ok) return { kind: "refused", error: apiErrorText(body, refusedText) };
  if (!isJsonObject(body)) return { kind: "unreachable" };
  const result = readAuthResult(body);
  return result ? { kind: "signed-in", result } : { kind: "incomplete" };
}
