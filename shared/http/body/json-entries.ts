import { splitsSurrogatePair } from "./surrogate-pairs";

/**
 * A parsed JSON value read a page at a time: a tree of a million nodes is drawn from the few entries
 * on screen, and those entries can cross from the body worker as small plain values.
 */

/**
 * The most of a leaf's text an entry carries, in UTF-16 code units. The page lays a text node out
 * on its own thread whatever its length: a string of 20 MB held it for over a minute, while a page
 * of entries this long is drawn within a frame.
 */
export const LEAF_TEXT_LIMIT = 1_000;

/** A string, a number, true, false or null, as the tree writes it. */
export interface JsonLeaf {
  kind: "string" | "number" | "boolean" | "null";
  /**
   * Its text: a string quoted and escaped as JSON writes it, a number as the answer wrote it. Only
   * the first `LEAF_TEXT_LIMIT` code units of a longer one (one fewer where the cut would halve a
   * surrogate pair).
   */
  text: string;
  /** Code units of the whole text. */
  length: number;
}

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
  /** The whole text of the leaf under `key` in the container at `path`; null where no leaf is. */
  leafText(path: readonly string[], key: string): string | null;
}

/** The text whole when it is within the limit, else its first `LEAF_TEXT_LIMIT` code units with no pair halved. */
export function drawnPart(text: string): string {
  if (text.length <= LEAF_TEXT_LIMIT) return text;
  return text.slice(0, splitsSurrogatePair(text, LEAF_TEXT_LIMIT) ? LEAF_TEXT_LIMIT - 1 : LEAF_TEXT_LIMIT);
}

/** The leaf of a text as the tree writes it, cut past the limit. */
export function leafOf(kind: JsonLeaf["kind"], written: string): JsonLeaf {
  return { kind, text: drawnPart(written), length: written.length };
}

type Container = Record<string, unknown> | unknown[];

function isContainer(value: unknown): value is Container {
  return typeof value === "object" && value !== null;
}

export function isContainerSummary(value: JsonEntry["value"]): value is JsonContainerSummary {
  return value.kind === "object" || value.kind === "array";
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

/**
 * A parsed leaf as the tree writes it. A number is written as the engine prints the parsed value,
 * which may differ from the answer's digits: bodies read through their bytes keep those instead.
 */
function writtenLeaf(value: unknown): { kind: JsonLeaf["kind"]; written: string } {
  if (typeof value === "string") return { kind: "string", written: JSON.stringify(value) };
  if (typeof value === "number") return { kind: "number", written: Object.is(value, -0) ? "-0" : String(value) };
  if (typeof value === "boolean") return { kind: "boolean", written: String(value) };
  return { kind: "null", written: "null" };
}

function entryValue(value: unknown): JsonEntry["value"] {
  if (isContainer(value)) return summaryOf(value);
  const { kind, written } = writtenLeaf(value);
  return leafOf(kind, written);
}

/** The whole text of the leaf under `key` in the container at `path` (keys from the root); null where none is. */
export function jsonLeafText(root: unknown, path: readonly string[], key: string): string | null {
  const container = containerAt(root, path);
  if (!container) return null;
  const value = childOf(container, key);
  if (value === undefined || isContainer(value)) return null;
  return writtenLeaf(value).written;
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
