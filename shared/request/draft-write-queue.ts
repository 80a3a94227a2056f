import type { EditorSnapshot } from "@/shared/stores/editor-snapshot";

export const DRAFT_WRITE_DELAY_MS = 200;

export type DraftWrite = (draftId: string, snapshot: EditorSnapshot) => void;

// Queues holding a write, so that a save-all can first bring every draft up to date.
const waitingQueues = new Set<DraftWriteQueue>();

/** Makes every waiting draft write now. */
export function flushDraftWrites(): void {
  for (const queue of [...waitingQueues]) queue.flush();
}

/** Holds the one draft write that waits for the editor to be still for a moment. */
export class DraftWriteQueue {
  private pending: { draftId: string; snapshot: EditorSnapshot } | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly write: DraftWrite) {}

  /** Replaces the waiting write; one for another draft is made at once first. */
  schedule(draftId: string, snapshot: EditorSnapshot): void {
    if (this.pending && this.pending.draftId !== draftId) this.flush();
    clearTimeout(this.timer);
    this.pending = { draftId, snapshot };
    waitingQueues.add(this);
    this.timer = setTimeout(this.flush, DRAFT_WRITE_DELAY_MS);
  }

  /** Makes the waiting write now, if there is one. */
  readonly flush = (): void => {
    clearTimeout(this.timer);
    this.timer = undefined;
    const pending = this.pending;
    this.pending = null;
    waitingQueues.delete(this);
    if (pending) this.write(pending.draftId, pending.snapshot);
  };
}
