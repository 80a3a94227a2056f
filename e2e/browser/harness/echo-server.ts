import { createServer, type IncomingMessage, type Server } from "node:http";

/** What the echo server answers by default: the request as it arrived. */
export interface EchoedRequest {
  method: string;
  path: string;
  query: Record<string, string[]>;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

/** A request as it reached the echo server: its bytes, for tests that compare what went over the wire. */
export interface ReceivedRequest {
  method: string;
  /** The path and query as the request line wrote them. */
  target: string;
  /** Header names in lower case, as Node's parser gives them. */
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
}

function readBody(request: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    request.on("data", (chunk: Buffer) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks)));
    request.on("error", reject);
  });
}

/** Pages on another loopback port call it from the browser, so every origin may read it. */
const corsHeaders = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS",
  "Access-Control-Expose-Headers": "*",
};

/**
 * A target for requests that the user sends. Every path answers the request as JSON, except
 * "/respond/<status>", which answers that status with the query's `body` text and `type` content
 * type (default text/plain) and sets the query's `cookie` (a Set-Cookie value) when given.
 * `received` hears of every request but preflights.
 */
export function startEchoServer(port: number, received?: (request: ReceivedRequest) => void): Promise<Server> {
  const server = createServer((request, response) => {
    void readBody(request).then((bytes) => {
      const url = new URL(request.url ?? "/", "http://echo");
      const preflight = request.method === "OPTIONS" && request.headers["access-control-request-method"];
      if (!preflight) received?.({ method: request.method ?? "", target: request.url ?? "", headers: request.headers, body: bytes });
      if (preflight) {
        response.writeHead(204, {
          ...corsHeaders,
          "Access-Control-Allow-Headers": request.headers["access-control-request-headers"] ?? "*",
        });
        response.end();
        return;
      }
      const fixed = /^\/respond\/(\d{3})$/.exec(url.pathname);
      if (fixed) {
        const cookie = url.searchParams.get("cookie");
        response.writeHead(Number(fixed[1]), {
          ...corsHeaders,
          "Content-Type": url.searchParams.get("type") ?? "text/plain",
          ...(cookie ? { "Set-Cookie": cookie } : {}),
        });
        response.end(url.searchParams.get("body") ?? "");
        return;
      }
      const query: Record<string, string[]> = {};
      for (const [key, value] of url.searchParams) (query[key] ??= []).push(value);
      const echoed: EchoedRequest = {
        method: request.method ?? "",
        path: url.pathname,
        query,
        headers: request.headers,
        body: bytes.toString("utf8"),
      };
      response.writeHead(200, { ...corsHeaders, "Content-Type": "application/json" });
      response.end(JSON.stringify(echoed));
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}
