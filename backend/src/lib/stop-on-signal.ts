import type { FastifyInstance } from "fastify";

/**
 * How long a stop waits for calls in progress. A browser keeps spare connections open that never
 * carry a call, and the server counts them as busy, so without a bound a stop can wait for good.
 */
export const stopGraceMs = 3_000;

/**
 * Stops the service: no new connections, idle ones closed at once, calls in progress given
 * `graceMs` to finish, then every connection still open is closed.
 */
export async function stopWithin(server: FastifyInstance, graceMs: number = stopGraceMs): Promise<void> {
  // A kept-alive connection whose call ends during the grace period is closed as soon as it is idle.
  const idleSweep = setInterval(() => server.server.closeIdleConnections(), 50);
  const forced = setTimeout(() => server.server.closeAllConnections(), graceMs);
  try {
    await server.close();
  } finally {
    clearInterval(idleSweep);
    clearTimeout(forced);
  }
}
