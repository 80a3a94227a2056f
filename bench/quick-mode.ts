/**
 * QUARN_BENCH_QUICK=1 runs a benchmark once at its smallest sizes, so that scripts/test finds out
 * when one of its roads breaks: every wait and failure stays as it is, only the sizes and runs
 * shrink, and no figure is judged against its target.
 */
export const quickMode = process.env.QUARN_BENCH_QUICK === "1";

/** The full-size value, or the smallest one in quick mode. */
export function sized<Value>(full: Value, quick: Value): Value {
  return quickMode ? quick : full;
}

/** What a verdict says in quick mode, where the sizes are too small for any target to mean anything. */
export const NOT_JUDGED = "not judged (quick mode)";
