export interface ApiCallOptions {
  body?: unknown;
  /** Sent as the bearer token. */
  token?: string;
  /** The workspace the call acts in. */
  workspaceId?: string;
}

/** Calls the back end under test; a failed answer throws with its status and body, one without body is null. */
export async function callApi(apiBaseUrl: string, method: string, path: string, options: ApiCallOptions = {}): Promise<unknown> {
  const { body, token, workspaceId } = options;
  const headers: Record<string, string> = {};
  if (body !== undefined) headers["Content-Type"] = "application/json";
  if (token) headers.Authorization = `Bearer ${token}`;
  if (workspaceId) headers["X-Workspace-Id"] = workspaceId;
  const response = await fetch(`${apiBaseUrl}${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${text}`);
  return text === "" ? null : (JSON.parse(text) as unknown);
}
