import type { StorageWriteOutcome } from "./text-storage";

/**
 * What is kept back from disk for a moment: the engine keeps each character of a stored value as
 * two bytes, and writes a changed value once more into its write-ahead log before the old copy is
 * freed, so a write of `text` may take four bytes per character until the engine has settled.
 */
export function diskBytesOfWrite(text: string): number {
  return text.length * 4;
}

/**
 * Room always left free beyond a write: the engine's database pages and log, its other files and
 * whatever else fills the disk between two measurements (one second apart).
 */
export const DISK_RESERVE_BYTES = 1024 * 1024;

/** The storage area behind the gate: its writes report how they went. */
export interface GatedArea {
  write(key: string, text: string): StorageWriteOutcome;
  remove(key: string): void;
}

/** Where the gate stands, for the notices. */
export type DiskSpacePhase =
  /** Writes go to disk (also before the free space is known, and outside the desktop program). */
  | "writing"
  /** The disk is (nearly) full: writes are kept in memory only. */
  | "holding"
  /** Space came back and every write kept meanwhile has been made. */
  | "written-again";

/**
 * Holds the web-storage writes that would find the disk full. The desktop engine ends the page's
 * process when a storage write fails for lack of space, with no exception the page could catch, so
 * a write is only made when the last figure of free space leaves room for it and the reserve.
 * Until then the newest text of each key waits here, is what reads of that key give, and is
 * written as soon as a figure leaves room for it.
 */
export class HeldWrites {
  private freeBytes: number | null = null;
  /** Newest text per key, null for a removal; in the order the keys were first held. */
  private readonly held = new Map<string, string | null>();
  private phase: DiskSpacePhase = "writing";
  /** A held text that the engine refused once space was back: "written-again" would not be true. */
  private heldWriteRefused = false;

  constructor(
    private readonly area: GatedArea,
    private readonly onPhase: (phase: DiskSpacePhase) => void,
  ) {}

  /** The newest figure of free space; writes that now fit are made at once. */
  setFreeBytes(freeBytes: number): void {
    this.freeBytes = freeBytes;
    for (const [key, text] of [...this.held]) {
      if (!this.fits(text === null ? 0 : diskBytesOfWrite(text))) continue;
      this.held.delete(key);
      if (text === null) this.area.remove(key);
      else if (this.area.write(key, text) === "refused") this.heldWriteRefused = true;
    }
    this.updatePhase();
  }

  write(key: string, text: string): StorageWriteOutcome {
    if (this.fits(diskBytesOfWrite(text))) {
      this.held.delete(key);
      const outcome = this.area.write(key, text);
      this.updatePhase();
      return outcome;
    }
    this.hold(key, text);
    return "held";
  }

  remove(key: string): void {
    if (this.fits(0)) {
      this.held.delete(key);
      this.area.remove(key);
      this.updatePhase();
      return;
    }
    this.hold(key, null);
  }

  /** The held text of `key` (null for a held removal), or undefined when nothing of it is held. */
  read(key: string): string | null | undefined {
    return this.held.get(key);
  }

  private fits(bytes: number): boolean {
    return this.freeBytes === null || this.freeBytes >= DISK_RESERVE_BYTES + bytes;
  }

  private hold(key: string, text: string | null): void {
    this.held.set(key, text);
    this.updatePhase();
  }

  private updatePhase(): void {
    const holding = this.held.size > 0 || !this.fits(0);
    const released: DiskSpacePhase = this.heldWriteRefused ? "writing" : "written-again";
    const next: DiskSpacePhase = holding ? "holding" : this.phase === "holding" ? released : this.phase;
    if (next === this.phase) return;
    if (next === "holding") this.heldWriteRefused = false;
    this.phase = next;
    this.onPhase(next);
  }
}
