import type { FastifyInstance } from "fastify";
import type { IncomingMessage } from "node:http";
import { unreadBodyDrainBytes } from "./body-limits.js";

/**
 * Reads and drops the rest of the body, up to the bound; resolves once it has ended or the
 * connection is gone (closed here when the body goes past the bound).
 */
function drained(raw: IncomingMessage, drainBytes: number): Promise<void> {
  return new Promise((resolve) => {
    let received = 0;
    raw.unpipe();
    raw.on("data", (chunk: Buffer) => {
      received += chunk.length;
      if (received > drainBytes) raw.socket.destroy();
    });
    raw.once("end", resolve);
    raw.once("close", resolve);
    raw.socket.once("close", resolve);
    raw.resume();
  });
}

/**
 * An answer given before the request's body was read (too large, no session) waits until the rest
 * of the body has been read and dropped, up to a bound, and the connection stays open for the next
 * request. A client still sending may not read an answer that comes early: the desktop program's
 * engine fails the call, and a connection closed under a body being sent is reset, which takes the
 * answer with it. A body beyond the bound closes the connection, and its sender loses the answer.
 */
export function installUnreadBodyDrain(app: FastifyInstance, drainBytes = unreadBodyDrainBytes): void {
  app.addHook("onSend", async (request, reply, payload) => {
    // The body parser closes the connection after refusing a body as too large.
    if (reply.statusCode === 413) reply.removeHeader("connection");
    // Other refusals that close it (a body too slow) are sent at once.
    const closing = String(reply.getHeader("connection") ?? "").toLowerCase() === "close";
    // Only a request from a real socket has `complete`; an injected one has nothing to drain.
    if (!closing && request.raw.complete === false && !request.raw.socket.destroyed) await drained(request.raw, drainBytes);
    return payload;
  });
}
