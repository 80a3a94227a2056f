import { createServer, type Server } from "node:http";

/** Byte i of every body is i mod 251, so a lost, doubled or moved chunk shows. */
export const patternByte = (index: number) => index % 251;

export interface PatternedBodyServer {
  server: Server;
  /** "/bytes/N" answers N patterned bytes; "/endless" answers them until the client goes. */
  url(path: string): string;
  /** Resolves once a client of "/endless" has gone. */
  endlessClosed(): Promise<void>;
}

/** A loopback server of patterned bodies, for the native body reads. */
export async function startPatternedBodyServer(): Promise<PatternedBodyServer> {
  let closed: () => void = () => undefined;
  const endlessGone = new Promise<void>((resolve) => (closed = resolve));
  const piece = Buffer.alloc(251 * 1024, 0);
  for (let index = 0; index < piece.length; index += 1) piece[index] = patternByte(index);
  const server = createServer((request, response) => {
    const size = /^\/bytes\/(\d+)$/.exec(request.url ?? "")?.[1];
    if (size !== undefined) {
      const body = Buffer.alloc(Number(size));
      for (let index = 0; index < body.length; index += 1) body[index] = patternByte(index);
      response.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": String(body.length) });
      response.end(body);
      return;
    }
    if (request.url === "/endless") {
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      response.on("close", () => closed());
      const write = () => {
        while (!response.destroyed && response.write(piece));
        if (!response.destroyed) response.once("drain", write);
      };
      write();
      return;
    }
    response.writeHead(404).end();
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", () => resolve()));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return { server, url: (path) => `http://127.0.0.1:${port}${path}`, endlessClosed: () => endlessGone };
}
