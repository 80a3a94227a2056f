export interface SaveAllOptions {
  /** Asks the handler to show a loading notification while it works. */
  showProgressToast: boolean;
}

export type SaveAllHandler = (options?: SaveAllOptions) => void | Promise<void>;

// One slot for the whole page: the view that can save everything fills it while it is shown.
let saveAllHandler: SaveAllHandler | null = null;

/** Puts the handler into the slot, replacing any previous one; null empties the slot. */
export function registerSaveAllHandler(handler: SaveAllHandler | null): void {
  saveAllHandler = handler;
}

/** Calls the registered handler with the options; does nothing while the slot is empty. */
export function triggerSaveAll(options?: SaveAllOptions): void {
  void saveAllHandler?.(options);
}
