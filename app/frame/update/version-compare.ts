export type VersionTriple = [major: number, minor: number, patch: number];

/** Reads the digits at the start of a part, as parseInt does; anything unreadable counts 0. */
function leadingNumber(part: string | undefined): number {
  const value = Number.parseInt(part ?? "", 10);
  return Number.isNaN(value) ? 0 : value;
}

/** Major, minor and patch of a version text; a "v" prefix and pre-release or build suffixes are ignored. */
export function versionTriple(version: string): VersionTriple {
  const unprefixed = /^[vV]/.test(version) ? version.slice(1) : version;
  const core = unprefixed.split(/[-+]/, 1)[0] ?? "";
  const parts = core.split(".");
  return [leadingNumber(parts[0]), leadingNumber(parts[1]), leadingNumber(parts[2])];
}

/** True when remote is a strictly later version than local, compared numerically part by part. */
export function isNewerVersion(remote: string, local: string): boolean {
  const remoteTriple = versionTriple(remote);
  const localTriple = versionTriple(local);
  for (let index = 0; index < 3; index += 1) {
    const difference = (remoteTriple[index] ?? 0) - (localTriple[index] ?? 0);
    if (difference !== 0) return difference > 0;
  }
  return false;
}
