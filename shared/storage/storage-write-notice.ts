export const STORAGE_WRITE_FAILED_MESSAGE = "No se pudieron guardar los cambios locales en este equipo.";

let alreadyNotified = false;

/**
 * Tells the user, once per page, that local changes are no longer being kept.
 * A full quota or disabled storage fails every later write as well, so repeating
 * the notice on each keystroke would only bury the editor in notifications.
 */
export function notifyStorageWriteFailure(): void {
  if (alreadyNotified) return;
  alreadyNotified = true;
  // Loaded on demand: the notification code is not part of the start-up bundle.
  void import("sonner").then(({ toast }) => toast.error(STORAGE_WRITE_FAILED_MESSAGE));
}

/** Lets tests start from a page that has not shown the notice yet. */
export function resetStorageWriteNoticeForTests(): void {
  alreadyNotified = false;
}
