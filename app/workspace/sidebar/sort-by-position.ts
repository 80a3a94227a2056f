interface Positioned {
  id: string;
  position?: number;
}

/** A new list by `position` ascending (absent counts as 0), ties broken by the ids as locale-aware text. */
export function sortByPosition<T extends Positioned>(list: readonly T[]): T[] {
  return [...list].sort((a, b) => (a.position ?? 0) - (b.position ?? 0) || a.id.localeCompare(b.id));
}
