export function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

/** "min / median / max unit" of the values, with the given decimals. */
export function spread(values: readonly number[], unit: string, digits = 0): string {
  const finite = values.filter(Number.isFinite);
  if (finite.length === 0) return "no runs";
  const shown = (value: number) => value.toFixed(digits);
  return `${shown(Math.min(...finite))} / ${shown(median(finite))} / ${shown(Math.max(...finite))} ${unit}`;
}

/** Whether the median meets the target, as the report words it. */
export function verdict(values: readonly number[], target: number): string {
  const finite = values.filter(Number.isFinite);
  if (finite.length === 0) return "n/a";
  return median(finite) <= target ? "meets" : "MISSES";
}

/** A count of runs from the environment, never fewer than three. */
export function runCount(name: string, fallback: number): number {
  const asked = Number(process.env[name] ?? fallback);
  return Number.isInteger(asked) ? Math.max(3, asked) : fallback;
}
