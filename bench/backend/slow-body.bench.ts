// Bodies that come too slowly, on POST /auth/login without a session: clients that send the
// headers and the start of a body and then stall, and clients that send it a byte a second. One
// copy of the shipped server on a fresh database file. It prints how long each connection stayed
// open (the server's close), what it answered, and GET /ping meanwhile; a connection still open
// after the bound counts as held. It fails only when a /ping is not answered.
import { mkdtempSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startServer, stopServer, summary, type ServerProcess } from "./server-process.js";
import { NOT_JUDGED, quickMode, sized } from "../quick-mode.js";

const clientsPerKind = Number(process.env.QUARN_BENCH_CALLS ?? sized(10, 1));
const boundMs = Number(process.env.QUARN_BENCH_SLOW_BOUND_MS ?? sized(100_000, 3_000));
const pingTimeoutMs = 10_000;
const pingGapMs = 500;
const declaredLength = 1000;

interface Held {
  /** Milliseconds until the server closed the connection, or null when it was still open at the bound. */
  closedAfterMs: number | null;
  status: string;
}

/** Opens one sign-in whose body the `send` step feeds, and resolves when the server ends it or the bound passes. */
function slowSignIn(server: ServerProcess, kind: "stalled" | "trickled"): Promise<Held> {
  const { port } = new URL(server.baseUrl);
  const socket = connect(Number(port), "127.0.0.1");
  const started = performance.now();
  let received = "";
  let trickle: NodeJS.Timeout | undefined;
  socket.on("data", (chunk: Buffer) => (received += chunk.toString()));
  socket.on("error", () => {});
  socket.write(`POST /auth/login HTTP/1.1\r\nHost: banco\r\nContent-Type: application/json\r\nContent-Length: ${declaredLength}\r\n\r\n{"email":`);
  if (kind === "trickled") trickle = setInterval(() => socket.write(" "), 1000);
  return new Promise((resolve) => {
    const finish = (closedAfterMs: number | null) => {
      clearInterval(trickle);
      clearTimeout(bound);
      socket.destroy();
      resolve({ closedAfterMs, status: received.split("\r\n")[0]?.replace(/^HTTP\/1\.1 /, "") || "nothing" });
    };
    const bound = setTimeout(() => finish(null), boundMs);
    socket.once("close", () => finish(performance.now() - started));
  });
}

async function timedPing(server: ServerProcess): Promise<number> {
  const started = performance.now();
  const response = await fetch(`${server.baseUrl}/ping`, { signal: AbortSignal.timeout(pingTimeoutMs) });
  const text = await response.text();
  if (response.status !== 200 || text !== "OK") throw new Error(`/ping answered ${response.status}: ${text.slice(0, 200)}`);
  return performance.now() - started;
}

function report(kind: string, held: Held[]): void {
  const closed = held.flatMap((each) => (each.closedAfterMs === null ? [] : [each.closedAfterMs]));
  const statuses = [...new Set(held.map((each) => each.status))].join(", ");
  const times = closed.length > 0 ? summary(closed) : "none closed";
  console.log(`  ${kind.padEnd(36)}: ${closed.length}/${held.length} closed within ${boundMs / 1000} s; held ${times}; answered ${statuses}`);
}

const folder = mkdtempSync(join(tmpdir(), "quarn-slow-body-bench-"));
let server: ServerProcess | undefined;
try {
  server = await startServer(join(folder, "backend.sqlite"));
  const pings: number[] = [];
  let slowDone = false;
  const all = Promise.all([
    Promise.all(Array.from({ length: clientsPerKind }, () => slowSignIn(server!, "stalled"))),
    Promise.all(Array.from({ length: clientsPerKind }, () => slowSignIn(server!, "trickled"))),
  ]).finally(() => (slowDone = true));
  const pinging = (async () => {
    while (!slowDone) {
      pings.push(await timedPing(server!));
      await new Promise((resolve) => setTimeout(resolve, pingGapMs));
    }
  })();
  const [stalled, trickled] = await all;
  await pinging;
  console.log(`\nSign-in bodies that come too slowly (${clientsPerKind} clients of each kind at once; time until the server closed each):`);
  report("started, then stalled", stalled);
  report("a byte a second", trickled);
  console.log(`  GET /ping meanwhile (${pings.length} calls): ${summary(pings)}`);
  const bounded = [...stalled, ...trickled].every((each) => each.closedAfterMs !== null);
  console.log(`  target every slow body closed within ${boundMs / 1000} s: ${quickMode ? NOT_JUDGED : bounded ? "met" : "not met"}`);
} finally {
  await stopServer(server?.child);
  rmSync(folder, { recursive: true, force: true });
}
