import { createServer, request as forward, type Server } from "node:http";

/**
 * An HTTP proxy for the program's web view that carries the pages' calls to their built-in back-end
 * address over to the back end under test, wherever it listens. The pages in the asset table keep
 * the address they were built with, so nothing needs to listen there. Any other address is refused.
 */
export function startBackendProxy(
  pagesBackendUrl: string,
  backendUrl: string,
  /** Calls that get a 503 as if the back end were down, decided call by call. */
  refuse: (method: string, path: string) => boolean = () => false,
): Promise<Server> {
  const pagesOrigin = new URL(pagesBackendUrl).origin;
  const backend = new URL(backendUrl);
  const server = createServer((incoming, outgoing) => {
    const target = new URL(incoming.url ?? "/", "http://invalid");
    if (target.origin !== pagesOrigin) {
      outgoing.writeHead(502, { "Content-Type": "text/plain" }).end(`the desktop tests forward only ${pagesOrigin}`);
      return;
    }
    if (incoming.method !== "OPTIONS" && refuse(incoming.method ?? "GET", target.pathname)) {
      outgoing.writeHead(503, { "Content-Type": "text/plain" }).end("refused by the test");
      return;
    }
    const upstream = forward(
      {
        hostname: backend.hostname,
        port: backend.port,
        method: incoming.method,
        path: `${target.pathname}${target.search}`,
        headers: { ...incoming.headers, host: backend.host },
      },
      (answer) => {
        outgoing.writeHead(answer.statusCode ?? 502, answer.headers);
        answer.pipe(outgoing);
      },
    );
    upstream.once("error", (error) => {
      if (outgoing.headersSent) outgoing.destroy(error);
      else outgoing.writeHead(502, { "Content-Type": "text/plain" }).end(String(error));
    });
    incoming.pipe(upstream);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}
