import type { ShellInternals } from "@/shared/bridge/shell-globals";

export interface FakeShellCall {
  cmd: string;
  args: Record<string, unknown>;
}

/**
 * Stands in for the desktop program's page bridge: records every command and answers it with
 * `reply` (a thrown error becomes the native refusal). Events are delivered with `emit`.
 */
export function installFakeShell(reply: (call: FakeShellCall) => unknown = () => null) {
  const calls: FakeShellCall[] = [];
  let nextListenerId = 1;
  const listeners = new Map<number, { event: string; handler: number }>();
  const internals: ShellInternals = {
    callbacks: new Map(),
    deliver(handlerId, eventText) {
      internals.callbacks.get(handlerId)?.(eventText);
    },
    async post(text) {
      const call = JSON.parse(text) as FakeShellCall;
      calls.push(call);
      if (call.cmd === "plugin:event|listen") {
        const id = nextListenerId++;
        listeners.set(id, { event: String(call.args.event), handler: Number(call.args.handler) });
        return JSON.stringify(id);
      }
      if (call.cmd === "plugin:event|unlisten") listeners.delete(Number(call.args.eventId));
      return JSON.stringify(reply(call) ?? null);
    },
  };
  window.__QUARN_SHELL_INTERNALS__ = internals;

  return {
    calls,
    listenerCount: (event: string) => [...listeners.values()].filter((entry) => entry.event === event).length,
    emit(event: string, payload: unknown) {
      for (const [id, entry] of listeners) {
        if (entry.event === event) internals.deliver(entry.handler, JSON.stringify({ event, id, payload }));
      }
    },
    uninstall() {
      delete window.__QUARN_SHELL_INTERNALS__;
    },
  };
}
