const ORG_ID = "[0-9a-fA-F]{24}";
const ORG_PATH = new RegExp(`^/organizations/(${ORG_ID})(?:/|$)`);
const ORG_VERSION_PATH = new RegExp(`/organizations/${ORG_ID}/version$`);
const EXEMPT_EXACT = new Set(["/workspaces/tree", "/organizations", "/organizations/join"]);
const EXEMPT_PREFIXES = ["/auth/", "/public/"];

/** Paths whose calls never run the version check, tested as the caller gave them. */
export function isVersionExemptPath(path: string): boolean {
  return (
    EXEMPT_PREFIXES.some((prefix) => path.startsWith(prefix)) ||
    EXEMPT_EXACT.has(path) ||
    ORG_VERSION_PATH.test(path)
  );
}

/** The organisation id that a path under "/organizations/" names, or null. */
export function orgIdFromPath(path: string): string | null {
  return ORG_PATH.exec(path)?.[1] ?? null;
}
