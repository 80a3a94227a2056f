import type { PersistOptions, PersistStorage, StorageValue } from "zustand/middleware";
import type { TextStorage } from "./text-storage";

/**
 * Reads one persisted field from stored, untrusted JSON. Gives undefined when the
 * value is unusable, so the field keeps its default.
 */
export type FieldReader<T> = (value: unknown) => T | undefined;

export type FieldReaders<P> = { [K in keyof P]-?: FieldReader<P[K]> };

const ENVELOPE_VERSION = 0;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The envelope {"state": …, "version": 0} on top of a text storage. Text that is
 * not JSON throws on purpose: the store then stays at its defaults and never
 * reports itself loaded. Another version number counts as nothing stored.
 */
function envelopeStorage<P>(storage: TextStorage): PersistStorage<P> {
  return {
    getItem(name) {
      const text = storage.getItem(name);
      if (text === null) return null;
      const envelope: unknown = JSON.parse(text);
      if (!isRecord(envelope) || !isRecord(envelope.state)) return null;
      if (typeof envelope.version === "number" && envelope.version !== ENVELOPE_VERSION) return null;
      return { state: envelope.state as P, version: ENVELOPE_VERSION };
    },
    setItem(name, value: StorageValue<P>) {
      storage.setItem(name, JSON.stringify(value));
    },
    removeItem(name) {
      storage.removeItem(name);
    },
  };
}

function pickFields<S, P>(state: S, readers: FieldReaders<P>): P {
  const picked: Record<string, unknown> = {};
  for (const key of Object.keys(readers)) {
    picked[key] = (state as Record<string, unknown>)[key];
  }
  return picked as P;
}

/** Lays each usable stored field over the current state; anything else keeps its default. */
function layStoredFields<S, P>(stored: unknown, current: S, readers: FieldReaders<P>): S {
  if (!isRecord(stored)) return current;
  const next: Record<string, unknown> = { ...(current as Record<string, unknown>) };
  for (const [key, read] of Object.entries(readers) as [string, FieldReader<unknown>][]) {
    if (!(key in stored)) continue;
    const value = read(stored[key]);
    if (value !== undefined) next[key] = value;
  }
  return next as S;
}

/**
 * Options for zustand's `persist` shared by every persisted store: the envelope,
 * only the listed fields stored, and stored values checked before they are used.
 */
export function persistedStoreOptions<S, P>(config: {
  name: string;
  storage: TextStorage;
  fields: FieldReaders<P>;
}): PersistOptions<S, P> {
  return {
    name: config.name,
    version: ENVELOPE_VERSION,
    storage: envelopeStorage<P>(config.storage),
    partialize: (state) => pickFields(state, config.fields),
    merge: (stored, current) => layStoredFields(stored, current, config.fields),
  };
}
