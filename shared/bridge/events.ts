import { invoke } from "./invoke";
import { shellInternals } from "./shell-globals";

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => Promise<void>;

let nextHandlerId = 1;

function parseEvent<T>(eventText: string): ShellEvent<T> | null {
  try {
    const parsed: unknown = JSON.parse(eventText);
    if (parsed && typeof parsed === "object" && "event" in parsed && "payload" in parsed) {
      return parsed as ShellEvent<T>;
    }
  } catch {
    // A malformed event cannot be handed to anyone; dropping it keeps the listener alive.
  }
  return null;
}

/** Listens to a shell event for every target; resolves with the function that stops listening. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const internals = shellInternals();
  const handlerId = nextHandlerId++;
  internals.callbacks.set(handlerId, (eventText) => {
    const parsed = parseEvent<T>(eventText);
    if (parsed) handler(parsed);
  });
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, target: { kind: "Any" }, handler: handlerId });
  } catch (error) {
    internals.callbacks.delete(handlerId);
    throw error;
  }
  return async () => {
    internals.callbacks.delete(handlerId);
    await invoke("plugin:event|unlisten", { event, eventId });
  };
}

/** Emits an event to every listener, pages first, then native listeners. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke("plugin:event|emit", { event, payload });
}
