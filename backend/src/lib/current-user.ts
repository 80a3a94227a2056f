import type { FastifyRequest } from "fastify";
import { userOfSession } from "../repositories/sessions.js";
import type { UserRow } from "../repositories/users.js";
import { unauthorized } from "./http-error.js";

/** The user of the request's Bearer token; a missing or unknown token is refused with 401. */
export function currentUser(request: FastifyRequest): UserRow {
  const header = request.headers.authorization ?? "";
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  const user = match?.[1] ? userOfSession(request.server.db, match[1]) : null;
  if (!user) throw unauthorized();
  return user;
}
