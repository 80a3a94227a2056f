import { isNewerVersion } from "./version-compare";

/** Pause between the version check and the session refresh, so the first page render goes first. */
export const SESSION_REFRESH_DELAY_MS = 600;

export interface UpdateCheckDeps {
  fetch: typeof fetch;
  baseUrl: string;
  localVersion: string;
  wait(milliseconds: number): Promise<void>;
  /** The session token at the moment of the refresh, or null without a session. */
  readToken(): string | null;
  showNotice(remoteVersion: string, localVersion: string): void;
}

async function serviceAnswers(deps: UpdateCheckDeps): Promise<boolean> {
  const response = await deps.fetch(`${deps.baseUrl}/ping`);
  if (!response.ok) return false;
  return (await response.text()).trim() === "OK";
}

/** The version that the back end publishes; null when the answer is unusable. */
async function remoteVersion(deps: UpdateCheckDeps): Promise<string | null> {
  const response = await deps.fetch(`${deps.baseUrl}/api/version`);
  if (!response.ok) return null;
  const body: unknown = await response.json();
  if (typeof body !== "object" || body === null) return null;
  const version = (body as Record<string, unknown>).version;
  if (version === undefined) return "";
  return typeof version === "string" ? version.trim() : null;
}

async function checkVersion(deps: UpdateCheckDeps): Promise<void> {
  try {
    const remote = await remoteVersion(deps);
    const local = deps.localVersion.trim();
    if (remote && local && isNewerVersion(remote, local)) deps.showNotice(remote, local);
  } catch {
    // A version answer that cannot be read only means there is nothing to announce.
  }
}

/**
 * Asks the back end whether a newer release exists and then refreshes the session with the stored
 * token. Nothing but the notice is ever shown: an unreachable back end ends the check silently.
 */
export async function runUpdateCheck(deps: UpdateCheckDeps): Promise<void> {
  try {
    if (!(await serviceAnswers(deps))) return;
    await checkVersion(deps);
    await deps.wait(SESSION_REFRESH_DELAY_MS);
    const token = deps.readToken();
    if (!token) return;
    await deps.fetch(`${deps.baseUrl}/auth/me`, { headers: { Authorization: `Bearer ${token}` } });
  } catch {
    // The service is optional for the frame; the pages report their own failed calls.
  }
}
