// Correct sign-ins from one client address: bursts of N simultaneous POST /auth/login with the
// right password (N = 5, 11, 20, 40), then a load of 16 connections that sign in again as soon as
// each answer arrives, as autocannon would, for a fixed time. One copy of the shipped server on a
// fresh database file, one registered account. It prints how many succeeded and how long they
// took; a refusal is a figure, and it fails only when the server does not answer or answers with
// anything but a session or a 429.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startServer, stopServer, summary, withTimeout, type ServerProcess } from "./server-process.js";
import { NOT_JUDGED, quickMode, sized } from "../quick-mode.js";

const rounds = Number(process.env.QUARN_BENCH_ROUNDS ?? sized(3, 1));
const bursts: readonly number[] = sized([5, 11, 20, 40], [5]);
const connections = 16;
const loadSeconds = Number(process.env.QUARN_BENCH_LOAD_SECONDS ?? sized(10, 1));
const callTimeoutMs = 60_000;
const account = { email: "banco@example.test", password: "contraseña-del-banco" };

async function register(server: ServerProcess): Promise<void> {
  const response = await fetch(`${server.baseUrl}/auth/register`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ username: "banco", ...account, firstName: "Banco", lastName: "Pruebas", birthDate: "1990-01-01" }),
    signal: AbortSignal.timeout(callTimeoutMs),
  });
  if (response.status !== 201) throw new Error(`registration answered ${response.status}: ${await response.text()}`);
}

/** One correct sign-in: whether it got a session, and how long it took. */
async function signIn(server: ServerProcess): Promise<{ succeeded: boolean; ms: number }> {
  const started = performance.now();
  const response = await fetch(`${server.baseUrl}/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(account),
    signal: AbortSignal.timeout(callTimeoutMs),
  });
  const text = await response.text();
  const ms = performance.now() - started;
  if (response.status === 200 && text.includes('"token"')) return { succeeded: true, ms };
  if (response.status === 429) return { succeeded: false, ms };
  throw new Error(`a correct sign-in answered ${response.status}: ${text.slice(0, 200)}`);
}

async function burst(server: ServerProcess, size: number): Promise<{ succeeded: number; ms: number }> {
  const started = performance.now();
  const answers = await withTimeout(Promise.all(Array.from({ length: size }, () => signIn(server))), callTimeoutMs, `a burst of ${size}`);
  return { succeeded: answers.filter((answer) => answer.succeeded).length, ms: performance.now() - started };
}

async function load(server: ServerProcess): Promise<{ succeeded: number; refused: number; latencies: number[] }> {
  const ends = performance.now() + loadSeconds * 1000;
  const latencies: number[] = [];
  let succeeded = 0;
  let refused = 0;
  const connection = async () => {
    while (performance.now() < ends) {
      const answer = await signIn(server);
      latencies.push(answer.ms);
      if (answer.succeeded) succeeded += 1;
      else refused += 1;
    }
  };
  await withTimeout(Promise.all(Array.from({ length: connections }, connection)), loadSeconds * 1000 + callTimeoutMs, "the load");
  return { succeeded, refused, latencies };
}

const folder = mkdtempSync(join(tmpdir(), "quarn-sign-in-bench-"));
let server: ServerProcess | undefined;
try {
  server = await startServer(join(folder, "backend.sqlite"));
  await register(server);
  console.log(`\nSimultaneous correct sign-ins from one address (${rounds} rounds each; succeeded per round, burst time min / median / max):`);
  let allIn = true;
  for (const size of bursts) {
    const results: { succeeded: number; ms: number }[] = [];
    for (let round = 0; round < rounds; round += 1) results.push(await burst(server, size));
    const counts = results.map((result) => `${result.succeeded}/${size}`).join(", ");
    allIn &&= results.every((result) => result.succeeded === size);
    console.log(`  N = ${String(size).padStart(2)}: ${counts.padEnd(24)} ${summary(results.map((result) => result.ms))}`);
  }
  const loaded = await load(server);
  const total = loaded.succeeded + loaded.refused;
  const share = total === 0 ? 0 : (100 * loaded.succeeded) / total;
  console.log(`  ${connections} connections for ${loadSeconds} s: ${loaded.succeeded} of ${total} succeeded (${share.toFixed(1)} %), ${(total / loadSeconds).toFixed(1)} sign-ins/s`);
  console.log(`    latency: ${summary(loaded.latencies)}`);
  console.log(`  target every correct sign-in succeeds: ${quickMode ? NOT_JUDGED : allIn && loaded.refused === 0 ? "met" : "not met"}`);
} finally {
  await stopServer(server?.child);
  rmSync(folder, { recursive: true, force: true });
}
