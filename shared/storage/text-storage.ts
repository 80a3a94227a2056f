import { HeldWrites } from "./held-writes";
import { useStorageSpaceStore } from "./storage-space-store";
import { followStorageSpace } from "./storage-space";
import { notifyStorageWriteFailure } from "./storage-write-notice";

/**
 * How one write went. "written": stored now. "held": not written now because the disk is (nearly)
 * full; the text is kept in memory and written once space is back. "refused": the engine refused
 * it (full quota, storage disabled) and it is not kept.
 */
export type StorageWriteOutcome = "written" | "held" | "refused";

/** Key/value text storage as the persisted stores see it. Never throws. */
export interface TextStorage {
  getItem(key: string): string | null;
  setItem(key: string, text: string): StorageWriteOutcome;
  removeItem(key: string): void;
}

type StorageArea = "localStorage" | "sessionStorage";

/** Reaching `window.localStorage` itself throws when the browser has storage disabled. */
function openArea(area: StorageArea): Storage | null {
  try {
    return typeof window === "undefined" ? null : window[area];
  } catch {
    return null;
  }
}

/**
 * The one road from the pages to browser storage. A refused write (full quota,
 * storage disabled) is caught here: the stores keep their state in memory, the
 * stored text keeps its previous content and the user is told once.
 */
function createBrowserTextStorage(area: StorageArea): TextStorage {
  return {
    getItem(key) {
      try {
        return openArea(area)?.getItem(key) ?? null;
      } catch {
        return null;
      }
    },
    setItem(key, text) {
      try {
        const storage = openArea(area);
        if (!storage) throw new Error(`${area} is not available`);
        storage.setItem(key, text);
        return "written";
      } catch {
        notifyStorageWriteFailure();
        return "refused";
      }
    },
    removeItem(key) {
      try {
        openArea(area)?.removeItem(key);
      } catch {
        notifyStorageWriteFailure();
      }
    },
  };
}

/** Local storage lives on disk: its writes pass the gate that keeps them back while the disk is full. */
function createGatedTextStorage(storage: TextStorage, held: HeldWrites): TextStorage {
  return {
    getItem(key) {
      const kept = held.read(key);
      return kept === undefined ? storage.getItem(key) : kept;
    },
    setItem: (key, text) => held.write(key, text),
    removeItem: (key) => held.remove(key),
  };
}

const localArea = createBrowserTextStorage("localStorage");
/** The gate of local storage; the desktop program tells it the free space. */
export const localHeldWrites = new HeldWrites(
  { write: (key, text) => localArea.setItem(key, text), remove: (key) => localArea.removeItem(key) },
  (phase) => useStorageSpaceStore.getState().setPhase(phase),
);
followStorageSpace((freeBytes) => localHeldWrites.setFreeBytes(freeBytes));

export const localTextStorage: TextStorage = createGatedTextStorage(localArea, localHeldWrites);
// Session storage ends with the process and never reaches the disk.
export const sessionTextStorage: TextStorage = createBrowserTextStorage("sessionStorage");
