import { badRequest } from "./http-error.js";

/** An order is accepted only when it names every item exactly once. */
export function assertCompleteOrder(orderedIds: readonly string[], currentIds: readonly string[]): void {
  const given = new Set(orderedIds);
  if (given.size !== orderedIds.length || given.size !== currentIds.length || currentIds.some((id) => !given.has(id))) {
    throw badRequest("El orden debe contener cada elemento exactamente una vez");
  }
}
