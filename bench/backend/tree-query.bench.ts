// The organisation counts of GET /workspaces/tree and GET /organizations for a user who holds no
// requests, while other users hold none or 50,000. Two copies of the shipped server (`tsx
// src/server.ts`) run side by side on prepared database files; calls alternate between them
// round by round. It prints figures and never fails on them.
import type { ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openDatabase } from "../../backend/src/db/database.js";
import { decoyPasswordHash } from "../../backend/src/lib/secrets.js";
import { createCollection } from "../../backend/src/repositories/collections.js";
import { createOrganization } from "../../backend/src/repositories/organizations.js";
import { createRequest, emptyRequest } from "../../backend/src/repositories/requests.js";
import { createSession } from "../../backend/src/repositories/sessions.js";
import { createTeam } from "../../backend/src/repositories/teams.js";
import { insertUser } from "../../backend/src/repositories/users.js";
import { createPrivateWorkspace } from "../../backend/src/repositories/workspaces.js";
import { medianOf, startServer, stopServer, summary } from "./server-process.js";
import { sized } from "../quick-mode.js";

const rounds = Number(process.env.QUARN_BENCH_ROUNDS ?? sized(10, 1));
const callsPerRound = Number(process.env.QUARN_BENCH_CALLS ?? sized(20, 2));
const otherRequests = Number(process.env.QUARN_BENCH_OTHER_REQUESTS ?? sized(50_000, 500));
const otherUsers = 10;
const collectionsPerUser = 10;
const callTimeoutMs = 10_000;
const paths = ["/workspaces/tree", "/organizations"] as const;

interface Case {
  label: string;
  folder: string;
  token: string;
  server?: ChildProcess;
  baseUrl?: string;
  samples: Record<(typeof paths)[number], number[]>;
}

let userCount = 0;
function addUser(db: ReturnType<typeof openDatabase>) {
  userCount += 1;
  const user = insertUser(db, {
    username: `bench${userCount}`,
    email: `bench${userCount}@example.test`,
    passwordHash: decoyPasswordHash(),
    firstName: "Banco",
    lastName: `Usuario${userCount}`,
    birthDate: "1990-01-01",
    useType: "enterprise",
  });
  createPrivateWorkspace(db, user.id);
  return user;
}

/**
 * The measured user owns an organisation with one empty team. Ten other users own one organisation
 * and team each, with collections in the team workspace that hold `requests` requests in all.
 */
function prepareDatabase(file: string, requests: number): string {
  const db = openDatabase(file);
  try {
    return db.transaction(() => {
      const measured = addUser(db);
      createTeam(db, createOrganization(db, "Vacía", measured.id).id, "Equipo vacío", measured.id);
      for (let other = 0; other < otherUsers; other += 1) {
        const owner = addUser(db);
        const team = createTeam(db, createOrganization(db, `Org ${other}`, owner.id).id, "Equipo", owner.id);
        for (let collection = 0; collection < collectionsPerUser; collection += 1) {
          const collectionId = createCollection(db, team.workspace_id, { name: `Colección ${collection}` });
          const share = requests / (otherUsers * collectionsPerUser);
          for (let index = 0; index < share; index += 1) {
            createRequest(db, collectionId, { ...emptyRequest, name: `Request ${index}`, url: `https://example.test/${index}` });
          }
        }
      }
      return createSession(db, measured.id);
    })();
  } finally {
    db.close();
  }
}

async function startCase(benchCase: Case): Promise<void> {
  const started = await startServer(join(benchCase.folder, "backend.sqlite"), (child) => (benchCase.server = child));
  benchCase.baseUrl = started.baseUrl;
}

/** One call, timed from sending until the whole answer is read; the answer is checked as well. */
async function timedCall(benchCase: Case, path: (typeof paths)[number]): Promise<number> {
  const started = performance.now();
  const response = await fetch(`${benchCase.baseUrl}${path}`, {
    headers: { Authorization: `Bearer ${benchCase.token}` },
    signal: AbortSignal.timeout(callTimeoutMs),
  });
  const body = (await response.json()) as { organizations?: { requestsCount: number }[] };
  const elapsed = performance.now() - started;
  if (response.status !== 200 || body.organizations?.[0]?.requestsCount !== 0) {
    throw new Error(`${path} answered ${response.status}: ${JSON.stringify(body).slice(0, 200)}`);
  }
  return elapsed;
}

async function runRound(benchCase: Case, record: boolean): Promise<void> {
  for (let call = 0; call < callsPerRound; call += 1) {
    for (const path of paths) {
      const elapsed = await timedCall(benchCase, path);
      if (record) benchCase.samples[path].push(elapsed);
    }
  }
}

const cases: Case[] = [0, otherRequests].map((requests) => ({
  label: `others hold ${String(requests).padStart(6)} requests`,
  folder: mkdtempSync(join(tmpdir(), "quarn-tree-bench-")),
  token: "",
  samples: { "/workspaces/tree": [], "/organizations": [] },
}));

try {
  for (const [index, benchCase] of cases.entries()) {
    benchCase.token = prepareDatabase(join(benchCase.folder, "backend.sqlite"), index === 0 ? 0 : otherRequests);
  }
  await Promise.all(cases.map(startCase));
  for (const benchCase of cases) await runRound(benchCase, false);
  for (let round = 0; round < rounds; round += 1) {
    const order = round % 2 ? [...cases].reverse() : cases;
    for (const benchCase of order) await runRound(benchCase, true);
  }
  console.log(`\nOrganisation counts for a user with no requests (${rounds} alternated rounds of ${callsPerRound} calls, min / median / max):`);
  for (const path of paths) {
    for (const benchCase of cases) console.log(`  GET ${path.padEnd(17)} ${benchCase.label}: ${summary(benchCase.samples[path])}`);
    const [few, many] = cases.map((benchCase) => medianOf(benchCase.samples[path]));
    console.log(`  GET ${path.padEnd(17)} median with ${otherRequests} against none: ${(many! / few!).toFixed(2)} ×`);
  }
} finally {
  await Promise.all(cases.map((benchCase) => stopServer(benchCase.server)));
  for (const benchCase of cases) rmSync(benchCase.folder, { recursive: true, force: true });
}
