import type { FieldReader } from "./persisted-store";

export type StoredObject = Record<string, unknown>;

/** A plain JSON object: not null and not an array. */
export const readObject: FieldReader<StoredObject> = (value) =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as StoredObject) : undefined;

export const readText: FieldReader<string> = (value) => (typeof value === "string" ? value : undefined);

export const readBoolean: FieldReader<boolean> = (value) => (typeof value === "boolean" ? value : undefined);

export const readNullableText: FieldReader<string | null> = (value) =>
  typeof value === "string" || value === null ? value : undefined;

/** One of the listed texts, compared exactly. */
export function readOneOf<T extends string>(choices: readonly T[]): FieldReader<T> {
  return (value) => choices.find((choice) => choice === value);
}

/** A JSON object whose values all pass `readValue`; entries that do not are dropped. */
export function readMapOf<T>(readValue: FieldReader<T>): FieldReader<Record<string, T>> {
  return (value) => {
    const object = readObject(value);
    if (!object) return undefined;
    const map: Record<string, T> = {};
    for (const [key, entry] of Object.entries(object)) {
      const read = readValue(entry);
      if (read !== undefined) map[key] = read;
    }
    return map;
  };
}

/** A JSON array; items that `readItem` rejects are dropped so one bad entry costs only itself. */
export function readListOf<T>(readItem: FieldReader<T>): FieldReader<T[]> {
  return (value) => {
    if (!Array.isArray(value)) return undefined;
    const list: T[] = [];
    for (const item of value) {
      const read = readItem(item);
      if (read !== undefined) list.push(read);
    }
    return list;
  };
}
