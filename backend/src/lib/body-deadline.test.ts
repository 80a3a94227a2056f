import { connect, type Socket } from "node:net";
import { describe, expect, it } from "vitest";
import { TestService } from "../testing/test-app.js";
import { slowBodyMessage, type BodyDeadline } from "./body-deadline.js";

// Shortened so that the tests wait seconds, not the service's tens of seconds.
const deadline: BodyDeadline = { idleMs: 1500, graceMs: 1500, minimumBytesPerSecond: 16 * 1024 };
const closeBoundMs = 20_000;

interface Opened {
  socket: Socket;
  /** Everything the service sent, once it closed the connection; rejects after the bound. */
  closed: Promise<string>;
}

function open(baseUrl: string, head: string): Opened {
  const socket = connect(Number(new URL(baseUrl).port), "127.0.0.1");
  socket.on("error", () => {});
  let received = "";
  socket.on("data", (chunk: Buffer) => (received += chunk.toString()));
  const closed = new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`still open after ${closeBoundMs} ms`)), closeBoundMs);
    socket.once("close", () => {
      clearTimeout(timer);
      resolve(received);
    });
  });
  socket.write(head);
  return { socket, closed };
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function service() {
  const started = await TestService.start({ bodyDeadline: deadline });
  const user = await started.registerConfirmed();
  const workspace = await started.privateWorkspace(user);
  const collectionId = (await started.call("POST", "/collections", { token: user.token, workspace, body: { name: "Base" } })).body.collection.id;
  return { baseUrl: await started.listen(), token: user.token, workspace, collectionId };
}

const loginHead = (length: number) => `POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: ${length}\r\n\r\n`;

describe("bodies that come too slowly, over a real socket", () => {
  const cases: [string, (socket: Socket) => Promise<void>][] = [
    ["started and then stalled", async (socket) => void socket.write('{"email":')],
    [
      "sent a byte at a time",
      async (socket) => {
        for (let sent = 0; !socket.destroyed && sent < 900; sent += 1) {
          socket.write(" ");
          await sleep(100);
        }
      },
    ],
  ];
  it.each(cases)("answers a sign-in body %s with 408 and closes the connection", async (_name, send) => {
    const { baseUrl } = await service();
    const { socket, closed } = open(baseUrl, loginHead(1000));
    void send(socket);
    const answer = await closed;
    expect(answer).toMatch(/^HTTP\/1\.1 408 /);
    expect(answer.toLowerCase()).toContain("connection: close");
    expect(JSON.parse(answer.slice(answer.indexOf("\r\n\r\n") + 4))).toEqual({ error: slowBodyMessage });
  });

  it("closes a stalled body whose route refused it without reading it", async () => {
    const { baseUrl, collectionId } = await service();
    const { socket, closed } = open(baseUrl, `PATCH /collections/${collectionId} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{`);
    expect(socket.destroyed).toBe(false);
    // Its refusal (no session) waits for the rest of the body, which never comes.
    expect(await closed).toBe("");
  });

  it("takes a large save sent steadily for longer than the pauses and the first period allow", async () => {
    const { baseUrl, token, workspace, collectionId } = await service();
    const chunk = 48 * 1024;
    const chunks = 24;
    const frame = (filler: string) => JSON.stringify({ name: "Lenta", body: { mode: "raw", content: filler, meta: {} } });
    const body = Buffer.from(frame("A".repeat(chunk * chunks - frame("").length)));
    const headers = `Authorization: Bearer ${token}\r\nX-Workspace-Id: ${workspace}\r\nConnection: close\r\n`;
    const { socket, closed } = open(
      baseUrl,
      `POST /collections/${collectionId}/requests HTTP/1.1\r\nHost: x\r\n${headers}Content-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n`,
    );
    const started = performance.now();
    for (let index = 0; index < chunks; index += 1) {
      socket.write(body.subarray(index * chunk, (index + 1) * chunk));
      await sleep(200);
    }
    expect(performance.now() - started).toBeGreaterThan(deadline.graceMs + deadline.idleMs);
    expect(await closed).toMatch(/^HTTP\/1\.1 201 /);
  });
});
