import type { FastifyRequest } from "fastify";
import { userOfSession } from "../repositories/sessions.js";
import type { UserRow } from "../repositories/users.js";
import { unauthorized } from "./http-error.js";

/** The user found for each request, so that the check before the body and the handler look up the session once. */
const usersOfRequests = new WeakMap<FastifyRequest, UserRow>();

/** The user of the request's Bearer token; a missing or unknown token is refused with 401. */
export function currentUser(request: FastifyRequest): UserRow {
  const known = usersOfRequests.get(request);
  if (known) return known;
  const header = request.headers.authorization ?? "";
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  const user = match?.[1] ? userOfSession(request.server.db, match[1]) : null;
  if (!user) throw unauthorized();
  usersOfRequests.set(request, user);
  return user;
}

/** For routes that need a session: a call without one is refused before its body is read. */
export async function requireSession(request: FastifyRequest): Promise<void> {
  currentUser(request);
}
