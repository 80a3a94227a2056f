import { isJsonObject } from "./json-values";

/**
 * JSON text with object keys in ascending UTF-16 order and no white space, so that two
 * values compare equal exactly when their texts do.
 */
export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(",")}]`;
  if (typeof value === "object" && value !== null) {
    const record = value as Record<string, unknown>;
    const entries = Object.keys(record)
      .sort()
      .map((key) => `${JSON.stringify(key)}:${canonicalJson(record[key])}`);
    return `{${entries.join(",")}}`;
  }
  return JSON.stringify(value) ?? "null";
}

/**
 * Whether the two values have the same `canonicalJson`, found without writing either: the change
 * check runs after every key, and a body of megabytes written out twice per key held the page.
 * Texts compare as they are (a text's JSON is the only one that starts with a quote).
 */
export function sameCanonicalJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) || Array.isArray(b)) {
    return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((entry, index) => sameCanonicalJson(entry, b[index]));
  }
  if (isJsonObject(a) || isJsonObject(b)) {
    if (!isJsonObject(a) || !isJsonObject(b)) return false;
    const keys = Object.keys(a);
    const otherKeys = new Set(Object.keys(b));
    return keys.length === otherKeys.size && keys.every((key) => otherKeys.has(key) && sameCanonicalJson(a[key], b[key]));
  }
  if (typeof a === "string" || typeof b === "string") return false;
  return (JSON.stringify(a) ?? "null") === (JSON.stringify(b) ?? "null");
}
