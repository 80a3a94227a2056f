import { shellBinaryChannel, shellInternals } from "./shell-globals";
import { decodeWire, encodeWire } from "./wire";

/**
 * A native failure as the pages expect it: the native side's own value (its text), not an error
 * object. The engine wraps a refused message in an Error; callers tell a bridge failure from a
 * failure of the page's own code by that difference, so the wrapper goes.
 */
function nativeFailure(failure: unknown): unknown {
  return failure instanceof Error ? failure.message : failure;
}

/**
 * Invokes a native command by its key ("plugin:http|fetch") with its arguments. Every command gets
 * exactly one reply: the promise resolves with the decoded reply or rejects with the native error's
 * text as a plain value (a refused command included).
 */
export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const internals = shellInternals();
  const reply = await internals.post(encodeWire({ cmd: command, args })).catch((failure: unknown) => {
    throw nativeFailure(failure);
  });
  return decodeWire(reply) as T;
}

/**
 * The same for a command whose reply is one byte array (a body chunk): the binary channel hands the
 * bytes over as they are, where the page bridge would carry them as Base64 text, and writes them
 * into `into` when they fit there. Without the channel the page bridge serves.
 */
export async function invokeForBytes(command: string, args: Record<string, unknown> = {}, into?: Uint8Array): Promise<unknown> {
  const channel = shellBinaryChannel();
  if (!channel) return invoke(command, args);
  const reply = await channel.post(encodeWire({ cmd: command, args }), into).catch((failure: unknown) => {
    throw nativeFailure(failure);
  });
  return typeof reply === "string" ? decodeWire(reply) : reply;
}
