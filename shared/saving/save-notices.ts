import { toast } from "sonner";

// Runs of save-all under way on the page. While one runs, single saves and renames stay
// silent so that its own summary is the one message the user reads.
let saveAllRunCount = 0;

export function beginSaveAllRun(): void {
  saveAllRunCount += 1;
}

export function endSaveAllRun(): void {
  saveAllRunCount = Math.max(0, saveAllRunCount - 1);
}

function isSaveAllRunning(): boolean {
  return saveAllRunCount > 0;
}

/** The notifications of a single save or rename: none while a save-all runs. */
export const singleSaveNotice = {
  success(message: string): void {
    if (!isSaveAllRunning()) toast.success(message);
  },
  error(message: string): void {
    if (!isSaveAllRunning()) toast.error(message);
  },
};

/** The failure's own message, else the fixed text. */
export function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message !== "" ? failure.message : fallback;
}
