import { shellInternals } from "./shell-globals";
import { decodeWire, encodeWire } from "./wire";

/**
 * Invokes a native command by its key ("plugin:http|fetch") with its arguments. Every command gets
 * exactly one reply: the promise resolves with the decoded reply or rejects with the native error.
 */
export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const internals = shellInternals();
  const reply = await internals.post(encodeWire({ cmd: command, args }));
  return decodeWire(reply) as T;
}
