import { NOT_JUDGED, quickMode } from "../quick-mode";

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

/**
 * Which run a target is judged on: the median run for a time or a ratio, the worst run for a
 * longest block or gap (one freeze is what the user sees).
 */
export type JudgedOn = "median" | "worst";

/** Whether the judged run meets the target, as the report words it, naming that run. */
export function verdict(values: readonly number[], target: number, judgedOn: JudgedOn = "median"): string {
  const finite = values.filter(Number.isFinite);
  if (finite.length === 0) return "n/a";
  if (quickMode) return NOT_JUDGED;
  const judged = judgedOn === "median" ? median(finite) : Math.max(...finite);
  return `${judged <= target ? "meets" : "MISSES"} (${judgedOn} run)`;
}

/** A count of runs from the environment, never fewer than three; one in quick mode. */
export function runCount(name: string, fallback: number): number {
  if (quickMode) return 1;
  const asked = Number(process.env[name] ?? fallback);
  return Number.isInteger(asked) ? Math.max(3, asked) : fallback;
}
