import type { FastifyInstance } from "fastify";
import { badRequest } from "./http-error.js";

/** Far above anything the pages store, far below what serialising the value would overflow on. */
export const maxJsonDepth = 100;

const isContainer = (value: unknown): value is object => typeof value === "object" && value !== null;

/** Whether objects and arrays nest deeper than the limit; walks with its own stack, so no depth overflows it. */
export function nestsDeeperThan(value: unknown, limit: number): boolean {
  const pending: [object, number][] = isContainer(value) ? [[value, 1]] : [];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const [item, depth] = next;
    if (depth > limit) return true;
    for (const child of Object.values(item)) if (isContainer(child)) pending.push([child, depth + 1]);
  }
  return false;
}

/** Refuses a body nested beyond the limit before it is validated, stored or sent back. */
export function installJsonDepthLimit(app: FastifyInstance): void {
  app.addHook("preValidation", async (request) => {
    if (nestsDeeperThan(request.body, maxJsonDepth)) {
      throw badRequest(`El cuerpo JSON está anidado a más de ${maxJsonDepth} niveles`);
    }
  });
}
