import { connect, type Socket } from "node:net";
import { describe, it } from "vitest";
import { ServiceProcess } from "../testing/service-process.js";
import type { Answer } from "../testing/test-app.js";
import type { BodyDeadline } from "./body-deadline.js";
import { idListBodyLimitBytes, smallBodyLimitBytes, storedRequestBodyLimitBytes } from "./body-limits.js";

// Shortened so that a stalled body is dealt with in seconds, not the service's tens of seconds.
const deadline: BodyDeadline = { idleMs: 1000, graceMs: 1000, minimumBytesPerSecond: 16 * 1024 };
const waitBoundMs = 15_000;
/** More than the loopback buffers hold at once: once it is written, the service has read most of it. */
const pastTheBuffers = 8 * 1024 * 1024;

interface Signed {
  service: ServiceProcess;
  token: string;
  workspace: string;
  collectionId: string;
  requestId: string;
}

async function call(signed: Signed, method: string, path: string, body?: unknown): Promise<Answer> {
  const response = await fetch(`${signed.service.baseUrl}${path}`, {
    method,
    headers: { authorization: `Bearer ${signed.token}`, "x-workspace-id": signed.workspace, ...(body === undefined ? {} : { "content-type": "application/json" }) },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(waitBoundMs),
  });
  const text = await response.text();
  const json = response.headers.get("content-type")?.startsWith("application/json");
  return { status: response.status, body: json ? JSON.parse(text) : text, headers: Object.fromEntries(response.headers) };
}

/** A user of its own with a collection "Base" holding a request "R", in a service process of its own. */
async function signedIn(service: ServiceProcess): Promise<Signed> {
  const registration = await fetch(`${service.baseUrl}/auth/register`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ username: "corte", email: "corte@example.test", firstName: "Ana", lastName: "Corte", birthDate: "1990-05-17", password: "contraseña-segura" }),
    signal: AbortSignal.timeout(waitBoundMs),
  });
  const signed: Signed = { service, token: ((await registration.json()) as { token: string }).token, workspace: "", collectionId: "", requestId: "" };
  signed.workspace = (await call(signed, "GET", "/workspaces/tree")).body.privateWorkspace.id;
  signed.collectionId = (await call(signed, "POST", "/collections", { name: "Base" })).body.collection.id;
  signed.requestId = (await call(signed, "POST", `/collections/${signed.collectionId}/requests`, { name: "R" })).body.request.id;
  return signed;
}

interface Stored {
  collections: string[];
  request: string;
}

async function stored(signed: Signed): Promise<Stored> {
  const listed = (await call(signed, "GET", "/collections")).body.collections as { name: string }[];
  const request = (await call(signed, "GET", `/collections/${signed.collectionId}/requests/${signed.requestId}`)).body.request as { name: string };
  return { collections: listed.map((collection) => collection.name), request: request.name };
}

const untouched: Stored = { collections: ["Base"], request: "R" };

interface Route {
  name: string;
  method: "POST" | "PATCH";
  path: (signed: Signed) => string;
  session: boolean;
  limit: number;
  /** The route's JSON body around a filler text. */
  wrap: (filler: string) => string;
  /** What the route keeps of its whole body at its limit. */
  keeps: Stored;
}

const save = {
  method: "PATCH",
  path: (s: Signed) => `/collections/${s.collectionId}/requests/${s.requestId}`,
  limit: storedRequestBodyLimitBytes,
  wrap: (f: string) => `{"name":"Cortada","tests":"${f}"}`,
} as const;

const routes: Route[] = [
  { name: "a sign-in", method: "POST", path: () => "/auth/login", session: false, limit: smallBodyLimitBytes, wrap: (f) => `{"email":"${f}","password":"x"}`, keeps: untouched },
  { name: "a registration", method: "POST", path: () => "/auth/register", session: false, limit: smallBodyLimitBytes, wrap: (f) => `{"username":"${f}"}`, keeps: untouched },
  { name: "a save", ...save, session: true, keeps: { ...untouched, request: "Cortada" } },
  // Refused before its body is read, which is then drained without a copy for a parser.
  { name: "a save without a session", ...save, session: false, keeps: untouched },
  {
    name: "a new collection",
    method: "POST",
    path: () => "/collections",
    session: true,
    limit: storedRequestBodyLimitBytes,
    wrap: (f) => `{"name":"Cortada","variables":{"v":"${f}"}}`,
    keeps: { ...untouched, collections: ["Base", "Cortada"] },
  },
  { name: "a reorder", method: "PATCH", path: () => "/collections/reorder", session: true, limit: idListBodyLimitBytes, wrap: (f) => `{"orderedIds":["${f}"]}`, keeps: untouched },
];

/** The route's body of exactly `bytes` bytes. */
const bodyOf = (route: Route, bytes: number) => Buffer.from(route.wrap("A".repeat(bytes - route.wrap("").length)));

/** A client on a raw socket, which reads nothing of the answer past its first bytes. */
class Client {
  readonly socket: Socket;

  constructor(
    private readonly route: Route,
    private readonly signed: Signed,
  ) {
    this.socket = connect(Number(new URL(signed.service.baseUrl).port), "127.0.0.1");
    this.socket.on("error", () => {});
  }

  /** The request line and headers; `framing` says how long the body is. */
  head(framing: string): string {
    const session = this.route.session ? `Authorization: Bearer ${this.signed.token}\r\nX-Workspace-Id: ${this.signed.workspace}\r\n` : "";
    return `${this.route.method} ${this.route.path(this.signed)} HTTP/1.1\r\nHost: x\r\n${session}Content-Type: application/json\r\n${framing}\r\n\r\n`;
  }

  /** Resolves once the bytes are handed to the system. */
  write(data: string | Buffer): Promise<void> {
    return new Promise((resolve) => this.socket.write(data, () => resolve()));
  }

  /**
   * Resolves on the first bytes of the answer, after which the client stops reading, or once the
   * connection is closed without one (a stalled body whose route did not read it has none).
   */
  firstBytes(): Promise<void> {
    return this.bounded("the first bytes of an answer", (done) => {
      this.socket.once("data", () => {
        this.socket.pause();
        done();
      });
      this.socket.once("close", done);
    });
  }

  /** Resolves once the service has closed the connection. */
  closedByService(): Promise<void> {
    return this.bounded("the connection closed", (done) => {
      this.socket.once("close", done);
      this.socket.resume();
    });
  }

  private bounded(what: string, wait: (done: () => void) => void): Promise<void> {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} within ${waitBoundMs} ms`)), waitBoundMs);
      wait(() => {
        clearTimeout(timer);
        resolve();
      });
    });
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
/** Time for the service to read what reached it, so that the client goes in the phase it means to. */
const letTheServiceRead = () => sleep(300);

/** What the client waits for before it goes: the service to read what was sent, an answer, or the connection closed. */
type Until = "read" | "answer" | "closed";

interface Phase {
  name: string;
  /** What the client sends, in order, before it waits and goes. */
  send: (client: Client, route: Route) => (string | Buffer)[];
  until: Until;
  /** Whether the service had the whole body, and so keeps what its route does with it. */
  wholeBody: boolean;
}

const filler = (bytes: number) => Buffer.alloc(bytes, 0x41);
/** Declared as more than the limit, and sent as much as `sent` of it. */
const overTheLimit = (client: Client, route: Route, sent: number) => [client.head(`Content-Length: ${route.limit + 2 * pastTheBuffers}`), filler(sent)];

const phases: Phase[] = [
  { name: "during the headers", send: (client) => [client.head("Content-Length: 10").slice(0, -12)], until: "read", wholeBody: false },
  {
    name: "in the middle of a body within the limit",
    send: (client, route) => [client.head(`Content-Length: ${route.limit}`), bodyOf(route, route.limit).subarray(0, route.limit / 2)],
    until: "read",
    wholeBody: false,
  },
  {
    name: "in the middle of a body that went past the limit",
    send: (client, route) => {
      const length = route.limit + pastTheBuffers;
      return [client.head("Transfer-Encoding: chunked"), `${length.toString(16)}\r\n`, filler(length)];
    },
    until: "read",
    wholeBody: false,
  },
  { name: "while a body refused as too large is drained", send: (client, route) => overTheLimit(client, route, pastTheBuffers), until: "read", wholeBody: false },
  {
    name: "on the first bytes of a refusal as too large",
    send: (client, route) => [client.head(`Content-Length: ${route.limit + 1}`), filler(route.limit + 1)],
    until: "answer",
    wholeBody: false,
  },
  // As curl sends a large body: the service's go-ahead ("100 Continue") is its first answer, written
  // as the request reaches the routes, which refuse this one at once.
  {
    name: "on the first bytes of the go-ahead for a body over the limit",
    send: (client, route) => [client.head(`Expect: 100-continue\r\nContent-Length: ${route.limit + 1}`)],
    until: "answer",
    wholeBody: false,
  },
  {
    name: "while the answer to a whole body is written",
    send: (client, route) => [client.head(`Content-Length: ${route.limit}`), bodyOf(route, route.limit)],
    until: "answer",
    wholeBody: true,
  },
  {
    name: "on the first bytes of the refusal of a stalled body",
    send: (client, route) => [client.head(`Content-Length: ${route.limit}`), bodyOf(route, route.limit).subarray(0, route.limit / 2)],
    until: "answer",
    wholeBody: false,
  },
  { name: "once a stalled body being drained is closed", send: (client, route) => overTheLimit(client, route, 64 * 1024), until: "closed", wholeBody: false },
];

/** Sends the phase's part of the request and waits for the moment the client goes. */
async function reach(client: Client, route: Route, phase: Phase): Promise<void> {
  const moment = phase.until === "answer" ? client.firstBytes() : phase.until === "closed" ? client.closedByService() : undefined;
  // Heard from the start, so that a time-out during the writes fails this test rather than the run.
  moment?.catch(() => {});
  for (const piece of phase.send(client, route)) await client.write(piece);
  await (moment ?? letTheServiceRead());
}

const endings: [string, (socket: Socket) => void][] = [
  ["hangs up", (socket) => socket.destroy()],
  ["resets", (socket) => socket.resetAndDestroy()],
];

const rows = routes.flatMap((route) =>
  phases.flatMap((phase) => endings.map(([ending, go]) => ({ name: `${route.name} whose client ${ending} ${phase.name}`, route, phase, go }))),
);

// Each row has a service process of its own, so that one that ended the process fails alone.
describe.concurrent("a client that goes at any moment, over a real socket", () => {
  for (const { name, route, phase, go } of rows) {
    // A process start and a registration each, on a machine that may be busy.
    it(`leaves the service serving after ${name}`, { timeout: 60_000 }, async ({ expect, onTestFinished }) => {
      const service = await ServiceProcess.start({ bodyDeadline: deadline });
      onTestFinished(() => service.stop());
      const signed = await signedIn(service);

      const client = new Client(route, signed);
      onTestFinished(() => void client.socket.destroy());
      await reach(client, route, phase);
      go(client.socket);
      await letTheServiceRead();

      expect(service.ended).toBeNull();
      const ping = await fetch(`${service.baseUrl}/ping`, { signal: AbortSignal.timeout(waitBoundMs) });
      expect(await ping.text()).toBe("OK");
      expect(await stored(signed)).toEqual(phase.wholeBody ? route.keeps : untouched);
      const save = await call(signed, "PATCH", `/collections/${signed.collectionId}/requests/${signed.requestId}`, { name: "Tras el corte" });
      expect([save.status, save.body.request?.name]).toEqual([200, "Tras el corte"]);
      expect((await stored(signed)).request).toBe("Tras el corte");
      expect(service.ended).toBeNull();
    });
  }
});
