import { appendFileSync, existsSync, readFileSync } from "node:fs";
import type { ProbeCommand } from "./page/probe-page";
import type { Launched } from "./processes";

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export interface ProbeLine {
  key: string;
  value: string;
}

/** The "key value" lines the probe has written so far. */
export function probeLines(launched: Launched): ProbeLine[] {
  if (!existsSync(launched.probeOut)) return [];
  return readFileSync(launched.probeOut, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => {
      const space = line.indexOf(" ");
      return { key: line.slice(0, space), value: line.slice(space + 1) };
    });
}

export const valueOf = (lines: readonly ProbeLine[], key: string) => lines.find((line) => line.key === key)?.value;

/** Waits until `done` holds for the probe's lines; fails past the time-out, on a page failure or when the program ends. */
export async function waitForProbe(launched: Launched, what: string, timeoutMs: number, done: (lines: ProbeLine[]) => boolean): Promise<ProbeLine[]> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const lines = probeLines(launched);
    if (done(lines)) return lines;
    const failure = lines.find((line) => line.key === "note");
    if (failure) throw new Error(`${what}: ${failure.value}`);
    if (launched.child.exitCode !== null) throw new Error(`${what}: the program ended early (status ${launched.child.exitCode})\n${launched.stderr()}`);
    if (Date.now() > deadline) throw new Error(`${what}: nothing within ${timeoutMs} ms\n${launched.stderr()}`);
    await sleep(50);
  }
}

/** Hands the page one command and waits for its result, which the page reports as a JSON object; fails with the page's reason when it failed. */
export async function command<Result = Record<string, unknown>>(launched: Launched, next: ProbeCommand, timeoutMs: number): Promise<Result> {
  const countResults = (lines: ProbeLine[]) => lines.filter((line) => line.key === "result").length;
  const before = countResults(probeLines(launched));
  appendFileSync(launched.commands, `${JSON.stringify(next)}\n`);
  const lines = await waitForProbe(launched, `the page's ${next.kind}`, timeoutMs, (found) => countResults(found) > before);
  const result = JSON.parse(lines.filter((line) => line.key === "result")[before]!.value) as Result & { error?: string };
  if (typeof result.error === "string") throw new Error(`the page's ${next.kind}: ${result.error}`);
  return result;
}
