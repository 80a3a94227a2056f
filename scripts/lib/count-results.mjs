#!/usr/bin/env node
// Reads one suite's machine-readable report and prints "passed failed" for scripts/test to add up.
// Usage: count-results.mjs <vitest|playwright|junit> <report file>
import { existsSync, readFileSync } from "node:fs";

const [kind, file] = process.argv.slice(2);
if (!file || !existsSync(file)) {
  console.log("0 1");
  process.exit(0);
}
const text = readFileSync(file, "utf8");

function countVitest(report) {
  return [report.numPassedTests ?? 0, (report.numFailedTests ?? 0) + (report.numRuntimeErrorTestSuites ?? 0) + (report.success === false && !report.numFailedTests ? 1 : 0)];
}
function countPlaywright(report) {
  const stats = report.stats ?? {};
  return [(stats.expected ?? 0) + (stats.flaky ?? 0), (stats.unexpected ?? 0) + (report.errors?.length ?? 0)];
}
function countJunit(xml) {
  let passed = 0;
  let failed = 0;
  for (const match of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const inner = match[2] ?? "";
    if (/<(failure|error)\b/.test(inner)) failed += 1;
    else if (!/<skipped\b/.test(inner)) passed += 1;
  }
  return [passed, failed];
}

let counts;
try {
  if (kind === "vitest") counts = countVitest(JSON.parse(text));
  else if (kind === "playwright") counts = countPlaywright(JSON.parse(text));
  else if (kind === "junit") counts = countJunit(text);
  else throw new Error(`unknown report kind ${kind}`);
} catch (error) {
  console.error(`count-results: ${file}: ${error.message}`);
  counts = [0, 1];
}
console.log(`${counts[0]} ${counts[1]}`);
