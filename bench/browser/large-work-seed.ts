/**
 * The large team's data, seeded through the back end: the users who open the pages sign up through
 * its API; the thousands of members, join requests, collections and requests go in through its own
 * repositories, straight into the running back end's database (a sign-up per member would spend
 * minutes hashing passwords). The back end keeps nothing of these in memory, so it serves them at once.
 */
import { createServer, type IncomingMessage, type Server } from "node:http";
import { openDatabase } from "../../backend/src/db/database.js";
import { decoyPasswordHash } from "../../backend/src/lib/secrets.js";
import { createCollection } from "../../backend/src/repositories/collections.js";
import { addJoinRequest, addMember } from "../../backend/src/repositories/organizations.js";
import { createRequest, emptyRequest } from "../../backend/src/repositories/requests.js";
import { insertUser } from "../../backend/src/repositories/users.js";
import { callApi } from "../../e2e/browser/harness/api-client";
import { signUpWithWorkspace, type SeededWorkspace } from "../../e2e/browser/harness/seed";
import { sized } from "../quick-mode";

export const LARGE_WORK = sized(
  {
    organization: { members: 2_000, teams: 200, joinRequests: 5_000 },
    longCollection: 20_000,
    manyCollections: { collections: 2_000, requestsPerCollection: 60 },
    bodyBytes: [6_000_000, 10 * 1024 * 1024],
    answerMb: 50,
  },
  {
    organization: { members: 20, teams: 3, joinRequests: 10 },
    longCollection: 30,
    manyCollections: { collections: 10, requestsPerCollection: 3 },
    bodyBytes: [64 * 1024],
    answerMb: 1,
  },
);

const METHODS = ["GET", "POST", "PUT", "PATCH", "DELETE"] as const;
const methodAt = (index: number) => METHODS[index % METHODS.length]!;

type Db = ReturnType<typeof openDatabase>;

/** Runs `fill` in one transaction on the back end's database file, and closes it. */
function inDatabase<Value>(file: string, fill: (db: Db) => Value): Value {
  const db = openDatabase(file);
  try {
    return db.transaction(() => fill(db))();
  } finally {
    db.close();
  }
}

let people = 0;
function addPerson(db: Db, kind: string): string {
  people += 1;
  const tag = `${kind}${people}${Date.now().toString(36)}`;
  return insertUser(db, {
    username: tag,
    email: `${tag}@example.test`,
    passwordHash: decoyPasswordHash(),
    firstName: "Persona",
    lastName: `Número ${people}`,
    birthDate: "1990-01-01",
    useType: "enterprise",
  }).id;
}

export interface SeededOrganization {
  owner: SeededWorkspace;
  name: string;
  firstTeam: string;
  lastTeam: string;
}

/** An organisation whose owner signs up through the API, with its teams, members and join requests. */
export async function seedOrganization(apiBaseUrl: string, databaseFile: string): Promise<SeededOrganization> {
  const shape = LARGE_WORK.organization;
  const owner = await signUpWithWorkspace(apiBaseUrl);
  const name = `Gran equipo ${Date.now().toString(36)}`;
  const asOwner = (method: string, path: string, body: unknown) => callApi(apiBaseUrl, method, path, { body, token: owner.session.token });
  const { organization } = (await asOwner("POST", "/organizations", { name })) as { organization: { id: string } };
  const teamName = (index: number) => `Equipo ${String(index).padStart(3, "0")}`;
  for (let index = 1; index <= shape.teams; index += 1) await asOwner("POST", `/organizations/${organization.id}/teams`, { name: teamName(index) });
  inDatabase(databaseFile, (db) => {
    for (let index = 0; index < shape.members; index += 1) addMember(db, organization.id, addPerson(db, "miembro"));
    for (let index = 0; index < shape.joinRequests; index += 1) addJoinRequest(db, organization.id, addPerson(db, "solicitante"));
  });
  // The boxes are named "Equipo <team name>".
  return { owner, name, firstTeam: teamName(1), lastTeam: teamName(shape.teams) };
}

/** Stores requests "Request <n>" (from 1) in the collection, in order, with methods in turn. */
function fillCollection(db: Db, collectionId: string, count: number, url: (index: number) => string): void {
  for (let index = 0; index < count; index += 1) {
    createRequest(db, collectionId, { ...emptyRequest, name: `Request ${index + 1}`, method: methodAt(index), url: url(index) });
  }
}

export interface SeededLongCollection {
  workspace: SeededWorkspace;
  collection: string;
  firstRow: string;
}

/** A user whose workspace holds one collection of many requests. */
export async function seedLongCollection(apiBaseUrl: string, databaseFile: string): Promise<SeededLongCollection> {
  const workspace = await signUpWithWorkspace(apiBaseUrl);
  const collection = "Muchas requests";
  inDatabase(databaseFile, (db) => {
    const id = createCollection(db, workspace.workspaceId, { name: collection });
    fillCollection(db, id, LARGE_WORK.longCollection, (index) => `https://api.test/larga/${index}`);
  });
  return { workspace, collection, firstRow: `${methodAt(0)} Request 1` };
}

/** A user whose workspace holds many collections of requests, "Colección 1" the first. */
export async function seedManyCollections(apiBaseUrl: string, databaseFile: string): Promise<SeededWorkspace> {
  const workspace = await signUpWithWorkspace(apiBaseUrl);
  const { collections, requestsPerCollection } = LARGE_WORK.manyCollections;
  inDatabase(databaseFile, (db) => {
    for (let index = 1; index <= collections; index += 1) {
      const id = createCollection(db, workspace.workspaceId, { name: `Colección ${index}` });
      fillCollection(db, id, requestsPerCollection, (request) => `https://api.test/${index}/${request}`);
    }
  });
  return workspace;
}

export interface SeededBodiesAndAnswer {
  workspace: SeededWorkspace;
  collection: string;
  /** The row of the request whose body is pasted, sent to the counting server. */
  bodyRow: string;
  /** The row of the request whose large answer is saved. */
  answerRow: string;
}

/** A user whose workspace holds a POST with an empty raw body to `countUrl` and a GET of the large answer at `answerUrl`. */
export async function seedBodiesAndAnswer(apiBaseUrl: string, countUrl: string, answerUrl: string): Promise<SeededBodiesAndAnswer> {
  const workspace = await signUpWithWorkspace(apiBaseUrl);
  const collection = "Cuerpos y respuestas";
  const asUser = (path: string, body: unknown) =>
    callApi(apiBaseUrl, "POST", path, { body, token: workspace.session.token, workspaceId: workspace.workspaceId });
  const { collection: created } = (await asUser("/collections", { name: collection })) as { collection: { id: string } };
  const request = { headers: [], queryParams: [], auth: { type: "none", config: {} } };
  await asUser(`/collections/${created.id}/requests`, {
    ...request,
    name: "Cuerpo grande",
    method: "POST",
    url: countUrl,
    body: { mode: "raw", content: "", meta: { rawSubtype: "json" } },
  });
  await asUser(`/collections/${created.id}/requests`, { ...request, name: "Respuesta grande", method: "GET", url: answerUrl, body: { mode: "none", content: "", meta: {} } });
  return { workspace, collection, bodyRow: "POST Cuerpo grande", answerRow: "GET Respuesta grande" };
}

/** A pretty-printed JSON body of at most `bytes` bytes, all ASCII, as a user pastes one. */
export function largeBody(bytes: number): string {
  const lines: string[] = [];
  let length = 4;
  for (let index = 0; ; index += 1) {
    const entry = JSON.stringify({ id: index, nombre: `Registro ${index}`, activo: index % 3 !== 0, etiquetas: ["a", "b", `t${index % 17}`] }, null, 2);
    if (length + entry.length + 2 > bytes) break;
    lines.push(entry);
    length += entry.length + 2;
  }
  return `[\n${lines.join(",\n")}\n]`;
}

/** What the counting server answers for a body of this many bytes. */
export const receivedText = (bytes: number) => `recibidos ${bytes} bytes`;

/** Answers every POST, from any origin, with the number of bytes its body had ("recibidos N bytes"). */
export function startCountingServer(): Promise<{ server: Server; url: string }> {
  const server = createServer((request: IncomingMessage, response) => {
    const cors = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "*", "Access-Control-Allow-Methods": "*", "Access-Control-Max-Age": "600" };
    if (request.method === "OPTIONS") {
      response.writeHead(204, cors).end();
      return;
    }
    let bytes = 0;
    request.on("data", (chunk: Buffer) => (bytes += chunk.length));
    request.on("end", () => response.writeHead(200, { ...cors, "Content-Type": "text/plain; charset=utf-8" }).end(receivedText(bytes)));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      resolve({ server, url: `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/contar` });
    });
  });
}
