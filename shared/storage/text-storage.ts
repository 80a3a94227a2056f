import { notifyStorageWriteFailure } from "./storage-write-notice";

/**
 * What became of one write: "written" is stored now; "held" is kept in memory and written once the
 * disk has room again; "refused" is not kept at all (full quota, storage disabled).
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

export const localTextStorage: TextStorage = createBrowserTextStorage("localStorage");
export const sessionTextStorage: TextStorage = createBrowserTextStorage("sessionStorage");
