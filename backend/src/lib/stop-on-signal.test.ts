import Fastify from "fastify";
import { connect, type Socket } from "node:net";
import { afterEach, describe, expect, it } from "vitest";
import { stopWithin } from "./stop-on-signal.js";

const sockets: Socket[] = [];

afterEach(() => {
  for (const socket of sockets.splice(0)) socket.destroy();
});

async function listening(): Promise<{ server: ReturnType<typeof Fastify>; port: number; reached: Promise<void> }> {
  const server = Fastify();
  let reachedRoute = () => {};
  const reached = new Promise<void>((resolve) => (reachedRoute = resolve));
  server.get("/slow", async () => {
    reachedRoute();
    await new Promise((resolve) => setTimeout(resolve, 300));
    return "hecho";
  });
  await server.listen({ host: "127.0.0.1", port: 0 });
  const address = server.server.address();
  if (address === null || typeof address === "string") throw new Error("no port");
  return { server, port: address.port, reached };
}

async function openSocket(port: number, firstBytes?: string): Promise<Socket> {
  const socket = connect(port, "127.0.0.1");
  sockets.push(socket);
  await new Promise((resolve) => socket.once("connect", resolve));
  if (firstBytes !== undefined) socket.write(firstBytes);
  // Let the server accept (and read) before the stop begins.
  await new Promise((resolve) => setTimeout(resolve, 50));
  return socket;
}

describe("stopping the service", () => {
  it.each([
    ["a connection that never sends a call", undefined],
    ["a call whose headers never end", "GET /slow HTTP/1.1\r\nHost: x\r\n"],
  ])("ends within its grace period while %s stays open", async (_name, firstBytes) => {
    const { server, port } = await listening();
    await openSocket(port, firstBytes);
    const started = Date.now();
    await stopWithin(server, 200);
    expect(Date.now() - started).toBeLessThan(2_000);
  });

  it("lets a call in progress finish and answer", async () => {
    const { server, port, reached } = await listening();
    const answer = fetch(`http://127.0.0.1:${port}/slow`).then((response) => response.text());
    // A call that comes after the stop has begun is refused; this one is under way when it does.
    await reached;
    const started = Date.now();
    await stopWithin(server, 5_000);
    await expect(answer).resolves.toBe("hecho");
    // Its connection closes once the answer is out, not when the grace period ends.
    expect(Date.now() - started).toBeLessThan(4_000);
  });
});
