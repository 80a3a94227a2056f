import { NOT_JUDGED, quickMode } from "../quick-mode";

export function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

/** "min / median / max" of the values, rounded to whole units unless `digits` says otherwise. */
export function spread(values: readonly number[], unit = "ms", digits = 0): string {
  if (values.length === 0) return "no runs";
  return `${Math.min(...values).toFixed(digits)} / ${median(values).toFixed(digits)} / ${Math.max(...values).toFixed(digits)} ${unit}`;
}

/** The number of runs from QUARN_BENCH_RUNS, never fewer than three; one in quick mode. */
export function runCount(fallback: number): number {
  if (quickMode) return 1;
  const asked = Number(process.env.QUARN_BENCH_RUNS ?? fallback);
  return Number.isInteger(asked) ? Math.max(3, asked) : fallback;
}

/**
 * Which run a target is judged on: a longest block or gap on the worst run (one stall is what the user
 * meets), a time or ratio as the target itself states.
 */
export type JudgedOn = "worst run" | "median run";

/** "<what> ≤ <target>, judged on the <run>: <figure>, met|missed". */
export function verdict(what: string, values: readonly number[], target: number, on: JudgedOn, unit = "ms", digits = 0): string {
  if (values.length === 0) return `${what} ≤ ${target} ${unit}: no runs`;
  if (quickMode) return `${what} ≤ ${target} ${unit}: ${NOT_JUDGED}`;
  const judged = on === "worst run" ? Math.max(...values) : median(values);
  return `${what} ≤ ${target} ${unit}, judged on the ${on}: ${judged.toFixed(digits)} ${unit}, ${judged <= target ? "met" : "missed"}`;
}
