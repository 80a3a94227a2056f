import type { FastifyInstance } from "fastify";
import type { IncomingMessage } from "node:http";
import { PassThrough, type Readable } from "node:stream";
import { HttpError } from "./http-error.js";

/**
 * How long a request's body may take. It may pause for `idleMs` at the most, and once `graceMs`
 * have passed since its headers it must have come at `minimumBytesPerSecond` on average: a large
 * save on a slow line keeps going, a body trickled a byte at a time or stalled ends within about
 * `graceMs` or `idleMs` (plus one check).
 */
export interface BodyDeadline {
  idleMs: number;
  graceMs: number;
  minimumBytesPerSecond: number;
}

export const bodyDeadline: BodyDeadline = { idleMs: 30_000, graceMs: 30_000, minimumBytesPerSecond: 8 * 1024 };

const checkEveryMs = 1000;

/**
 * Whether the body parser still reads the copy: it listens to the copy's data and errors together,
 * from its first read until it has the whole body or has refused it.
 */
function parserReads(parsed: PassThrough): boolean {
  return parsed.listenerCount("data") > 0;
}

export const slowBodyMessage = "El cuerpo de la petición tarda demasiado en llegar";

interface PendingBody {
  request: IncomingMessage;
  startedAt: number;
  bytesAtStart: number;
  lastBytes: number;
  lastProgressAt: number;
  /** The stream that the body parser reads, once it reads one. */
  parsed?: PassThrough;
}

/**
 * Ends requests whose bodies come too slowly. While the body is being read for its route the
 * answer is 408 with the connection closed; when the route has given its answer (the body is only
 * being drained) the connection is closed.
 */
export function installBodyDeadline(app: FastifyInstance, deadline: BodyDeadline = bodyDeadline): void {
  const pending = new Map<IncomingMessage, PendingBody>();
  let timer: NodeJS.Timeout | undefined;

  const expired = (body: PendingBody, now: number): boolean => {
    const received = body.request.socket.bytesRead - body.bytesAtStart;
    if (received !== body.lastBytes) {
      body.lastBytes = received;
      body.lastProgressAt = now;
    }
    const allowedMs = deadline.graceMs + (received / deadline.minimumBytesPerSecond) * 1000;
    return now - body.lastProgressAt > deadline.idleMs || now - body.startedAt > allowedMs;
  };

  const check = () => {
    const now = performance.now();
    for (const body of pending.values()) {
      if (body.request.complete || body.request.socket.destroyed) pending.delete(body.request);
      else if (expired(body, now)) {
        pending.delete(body.request);
        // A body that its route still reads gets the 408; one that is only being drained, none.
        if (body.parsed && parserReads(body.parsed)) body.parsed.destroy(new HttpError(408, slowBodyMessage));
        else body.request.socket.destroy();
      }
    }
    if (pending.size === 0) {
      clearInterval(timer);
      timer = undefined;
    }
  };

  app.addHook("onRequest", (request, _reply, done) => {
    const raw = request.raw;
    if (!raw.complete) {
      const now = performance.now();
      const bytes = raw.socket.bytesRead;
      pending.set(raw, { request: raw, startedAt: now, bytesAtStart: bytes, lastBytes: 0, lastProgressAt: now });
      timer ??= setInterval(check, checkEveryMs).unref();
    }
    done();
  });

  // The parser reads a copy of the stream, which can be failed with a status without closing the
  // socket under the answer.
  app.addHook("preParsing", (request, _reply, payload: Readable, done) => {
    const body = pending.get(request.raw);
    if (!body) return done(null, payload);
    const parsed = new PassThrough();
    // The request fails when its client goes (a hang-up, a reset, a connection closed here), at any
    // time until its answer is out. A parser still reading hears that as the copy's error; once the
    // parser has stopped, nothing would hear it, and an error nobody hears ends the process, so the
    // copy is only released.
    payload.once("error", (error) => parsed.destroy(parserReads(parsed) ? error : undefined));
    payload.pipe(parsed);
    body.parsed = parsed;
    done(null, parsed);
  });

  app.addHook("onClose", (_instance, done) => {
    clearInterval(timer);
    done();
  });
}
