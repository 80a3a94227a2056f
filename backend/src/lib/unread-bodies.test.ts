import { connect } from "node:net";
import { describe, expect, it } from "vitest";
import { fetchFromOtherProcess } from "../testing/other-process-fetch.js";
import { TestService } from "../testing/test-app.js";
import { storedRequestBodyLimitBytes, unreadBodyDrainBytes } from "./body-limits.js";

const tooLarge = { error: "El cuerpo de la petición es demasiado grande" };

interface Saved {
  baseUrl: string;
  token: string;
  workspace: string;
  savePath: string;
}

async function listening(): Promise<Saved> {
  const service = await TestService.start();
  const user = await service.registerConfirmed();
  const workspace = await service.privateWorkspace(user);
  const collectionId = (await service.call("POST", "/collections", { token: user.token, workspace, body: { name: "Base" } })).body.collection.id;
  const requestId = (await service.call("POST", `/collections/${collectionId}/requests`, { token: user.token, workspace, body: { name: "R" } })).body.request.id;
  return { baseUrl: await service.listen(), token: user.token, workspace, savePath: `/collections/${collectionId}/requests/${requestId}` };
}

/** A request save of 11 MiB: over the limit by far more than the loopback buffers hold. */
const overLimitBytes = 11 * 1024 * 1024;

describe("a body answered before it was read, over a real socket", () => {
  const cases: [string, (s: Saved) => [string, Record<string, string>], number, unknown][] = [
    ["a save over the limit", (s) => [s.savePath, { authorization: `Bearer ${s.token}`, "x-workspace-id": s.workspace }], 413, tooLarge],
    ["a sign-in over its limit", () => ["/auth/login", {}], 413, tooLarge],
    ["a save without a session", (s) => [s.savePath, {}], 401, { error: "Sesión no válida o ausente" }],
  ];
  it.each(cases)("gives %s its answer every time", async (_name, target, status, body) => {
    const saved = await listening();
    const [path, headers] = target(saved);
    const answers = await fetchFromOtherProcess(`${saved.baseUrl}${path}`, {
      method: path.startsWith("/auth") ? "POST" : "PATCH",
      headers: { "content-type": "application/json", ...headers },
      bodyBytes: overLimitBytes,
      times: 3,
    });
    expect(answers).toEqual(Array(3).fill({ status, body }));
    // Sending 33 MiB from another process takes a while on a loaded machine.
  }, 120_000);

  it("closes the connection once more than the drained bound has come", async () => {
    const { baseUrl } = await listening();
    const { port } = new URL(baseUrl);
    const declared = unreadBodyDrainBytes + storedRequestBodyLimitBytes;
    const socket = connect(Number(port), "127.0.0.1");
    socket.on("error", () => {});
    const closed = new Promise<number>((resolve) => socket.once("close", () => resolve(written)));
    let written = 0;
    const chunk = Buffer.alloc(1024 * 1024, 0x41);
    socket.write(`POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: ${declared}\r\n\r\n`);
    const send = () => {
      while (!socket.destroyed && written < declared) {
        written += chunk.length;
        if (!socket.write(chunk)) return void socket.once("drain", send);
      }
    };
    send();
    expect(await closed).toBeLessThan(declared);
  });
});
