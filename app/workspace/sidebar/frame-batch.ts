import type { StoreApi } from "zustand/vanilla";

/** The longest an update waits for a frame: a hidden window draws none, and its lists still arrive. */
const LONGEST_WAIT_MS = 100;

/**
 * Collects a store's updates and applies them together at the next frame, so that answers arriving
 * within one frame cost one render. The returned promise settles once the update is applied.
 */
export function createFrameBatch<State>(store: StoreApi<State>): (update: (state: State) => Partial<State>) => Promise<void> {
  let queued: ((state: State) => Partial<State>)[] = [];
  let applied: Promise<void> | null = null;

  const schedule = () =>
    new Promise<void>((resolve) => {
      let done = false;
      const apply = () => {
        if (done) return;
        done = true;
        const updates = queued;
        queued = [];
        applied = null;
        store.setState((state) => updates.reduce<State>((next, update) => ({ ...next, ...update(next) }), state));
        resolve();
      };
      if (typeof requestAnimationFrame === "function") requestAnimationFrame(apply);
      setTimeout(apply, LONGEST_WAIT_MS);
    });

  return (update) => {
    queued.push(update);
    applied ??= schedule();
    return applied;
  };
}
