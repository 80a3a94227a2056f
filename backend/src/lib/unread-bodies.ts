import type { FastifyInstance } from "fastify";
import { unreadBodyDrainBytes } from "./body-limits.js";

/**
 * A request answered before its body was read (too large, no session) keeps its connection while
 * the rest of the body is read and dropped, up to a bound: closing it while the client still sends
 * makes the client's system reset the connection, and the client loses the answer.
 */
export function installUnreadBodyDrain(app: FastifyInstance, drainBytes = unreadBodyDrainBytes): void {
  app.addHook("onRequest", (request, reply, done) => {
    const raw = request.raw;
    reply.raw.once("finish", () => {
      if (raw.complete || raw.socket.destroyed) return;
      let drained = 0;
      raw.unpipe();
      raw.on("data", (chunk: Buffer) => {
        drained += chunk.length;
        if (drained > drainBytes) raw.socket.destroy();
      });
      raw.resume();
    });
    done();
  });

  // The body parser closes the connection after refusing a body as too large; it stays open for
  // the drain instead, and is kept for the next request once the body has ended.
  app.addHook("onSend", (_request, reply, payload, done) => {
    if (reply.statusCode === 413) reply.removeHeader("connection");
    done(null, payload);
  });
}
