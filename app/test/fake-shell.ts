import type { ShellBinaryChannel, ShellInternals } from "@/shared/bridge/shell-globals";
import { encodeWire } from "@/shared/bridge/wire";

export interface FakeShellCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeShellOptions {
  /** Also install the web-process extension's binary channel, as the program does when it finds it. */
  binaryChannel?: boolean;
}

/**
 * Stands in for the desktop program's page bridge: records every command and answers it with
 * `reply` (a thrown error becomes the native refusal; byte arrays cross as the wire carries them).
 * Events are delivered with `emit`. With the binary channel, commands sent over it are recorded in
 * `calls` and in `binaryCalls`, and a reply that is a Uint8Array arrives as it is, or written into
 * the caller's array where it fits there.
 */
export function installFakeShell(reply: (call: FakeShellCall) => unknown = () => null, options: FakeShellOptions = {}) {
  const calls: FakeShellCall[] = [];
  const binaryCalls: FakeShellCall[] = [];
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
      return encodeWire(reply(call) ?? null);
    },
  };
  window.__QUARN_SHELL_INTERNALS__ = internals;
  const binaryChannel: ShellBinaryChannel = {
    async post(text, into) {
      const call = JSON.parse(text) as FakeShellCall;
      calls.push(call);
      binaryCalls.push(call);
      const value = reply(call);
      if (!(value instanceof Uint8Array)) return encodeWire(value ?? null);
      if (!into || value.length > into.length) return value;
      into.set(value);
      return into.subarray(0, value.length);
    },
  };
  if (options.binaryChannel) window.__QUARN_SHELL_BINARY__ = binaryChannel;

  return {
    calls,
    binaryCalls,
    listenerCount: (event: string) => [...listeners.values()].filter((entry) => entry.event === event).length,
    emit(event: string, payload: unknown) {
      for (const [id, entry] of listeners) {
        if (entry.event === event) internals.deliver(entry.handler, JSON.stringify({ event, id, payload }));
      }
    },
    uninstall() {
      delete window.__QUARN_SHELL_INTERNALS__;
      delete window.__QUARN_SHELL_BINARY__;
    },
  };
}
