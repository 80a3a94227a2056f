import { listen } from "@/shared/bridge/events";
import { isDesktopShell } from "@/shared/bridge/shell-globals";

/** What the desktop program emits whenever the free space for web storage moved enough to matter. */
export const STORAGE_SPACE_EVENT = "storage-space-changed";

function readFreeBytes(value: unknown): number | null {
  if (typeof value !== "object" || value === null) return null;
  const freeBytes: unknown = (value as { freeBytes?: unknown }).freeBytes;
  return typeof freeBytes === "number" && Number.isFinite(freeBytes) && freeBytes >= 0 ? freeBytes : null;
}

/**
 * Hands `take` every figure of free space that the desktop program gives: first the one the document
 * started with, which comes before any write, then each later one. Outside the desktop program
 * nothing comes, and writes are never held.
 */
export function followStorageSpace(take: (freeBytes: number) => void): void {
  if (!isDesktopShell()) return;
  const atStart = readFreeBytes(window.__QUARN_SHELL_STORAGE_SPACE__);
  if (atStart !== null) take(atStart);
  listen<unknown>(STORAGE_SPACE_EVENT, (event) => {
    const freeBytes = readFreeBytes(event.payload);
    if (freeBytes !== null) take(freeBytes);
  }).catch(() => {
    // Without the event the figure of the start stays the one the writes are weighed against.
  });
}
