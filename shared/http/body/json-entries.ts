/**
 * A parsed JSON value read a page at a time: a tree of a million nodes is drawn from the few entries
 * on screen, and those entries can cross from the body worker as small plain values.
 */
export type JsonLeaf = string | number | boolean | null;

export interface JsonContainerSummary {
  kind: "object" | "array";
  size: number;
}

export interface JsonEntry {
  /** The property name, or the index as text for an array. */
  key: string;
  value: JsonLeaf | JsonContainerSummary;
}

export interface JsonEntriesPage {
  /** Entries of the whole container. */
  size: number;
  /** Its first entries, in order. */
  entries: JsonEntry[];
}

/** What the tree view asks of a body's JSON, however the body reads it. */
export interface JsonTreeSource {
  /** What `jsonContainerSummary` gives for the parsed body. */
  rootSummary(): JsonContainerSummary | null;
  /** What `jsonEntries` gives for the parsed body. */
  entries(path: readonly string[], count: number): JsonEntriesPage;
}

type Container = Record<string, unknown> | unknown[];

function isContainer(value: unknown): value is Container {
  return typeof value === "object" && value !== null;
}

export function isContainerSummary(value: JsonEntry["value"]): value is JsonContainerSummary {
  return typeof value === "object" && value !== null;
}

function summaryOf(container: Container): JsonContainerSummary {
  return Array.isArray(container)
    ? { kind: "array", size: container.length }
    : { kind: "object", size: Object.keys(container).length };
}

/** The summary of a parsed object or array; null for any other value or for no JSON. */
export function jsonContainerSummary(parsed: { value: unknown } | undefined): JsonContainerSummary | null {
  return parsed && isContainer(parsed.value) ? summaryOf(parsed.value) : null;
}

function childOf(container: Container, key: string): unknown {
  if (Array.isArray(container)) return container[Number(key)];
  return Object.hasOwn(container, key) ? container[key] : undefined;
}

function containerAt(root: unknown, path: readonly string[]): Container | null {
  let node = root;
  for (const key of path) {
    if (!isContainer(node)) return null;
    node = childOf(node, key);
  }
  return isContainer(node) ? node : null;
}

function entryValue(value: unknown): JsonEntry["value"] {
  return isContainer(value) ? summaryOf(value) : (value as JsonLeaf);
}

/** The first `count` entries of the container at `path` (keys from the root); none where no container is. */
export function jsonEntries(root: unknown, path: readonly string[], count: number): JsonEntriesPage {
  const container = containerAt(root, path);
  if (!container) return { size: 0, entries: [] };
  if (Array.isArray(container)) {
    return {
      size: container.length,
      entries: container.slice(0, count).map((value, index) => ({ key: String(index), value: entryValue(value) })),
    };
  }
  const keys = Object.keys(container);
  return { size: keys.length, entries: keys.slice(0, count).map((key) => ({ key, value: entryValue(container[key]) })) };
}
