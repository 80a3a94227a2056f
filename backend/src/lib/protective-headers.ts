import type { FastifyInstance, onRequestHookHandler } from "fastify";

/** Every answer is read as the type it declares, never sniffed into something else. */
export function installProtectiveHeaders(app: FastifyInstance): void {
  app.addHook("onSend", async (_request, reply, payload) => {
    reply.header("X-Content-Type-Options", "nosniff");
    return payload;
  });
}

/** For routes whose answers hold a session token or a link token: no cache keeps a copy. */
export const noStore: onRequestHookHandler = (_request, reply, done) => {
  reply.header("Cache-Control", "no-store");
  done();
};
