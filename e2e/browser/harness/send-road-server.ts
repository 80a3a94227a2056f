import { createServer, type Server, type Socket } from "node:net";

/** A request as its bytes reached the server. */
export interface WireRequest {
  method: string;
  target: string;
  /** Lower-case names, the last line of each. */
  headers: Record<string, string>;
  /** Every header line in order, lower-case names, each byte one character. */
  fields: [string, string][];
  body: string;
}

export interface SendRoadServer {
  server: Server;
  url(path: string): string;
  /** Every request but preflights, in the order they came. */
  received: WireRequest[];
  /** Connections accepted, preflights and all. */
  connections(): number;
  close(): Promise<void>;
}

/** The euro sign's UTF-8 bytes in a header value: beyond Latin-1, so only bytes can carry it. */
export const MESSAGE_HEADER_BYTES = Buffer.from("precio 5 €", "utf8");
/** That value as the web platform reads header bytes: each byte one character. */
export const MESSAGE_HEADER_TEXT = MESSAGE_HEADER_BYTES.toString("latin1");

const cors = [
  "Access-Control-Allow-Origin: *",
  "Access-Control-Allow-Methods: GET, HEAD, POST, PUT, PATCH, DELETE",
  "Access-Control-Allow-Headers: *",
  "Access-Control-Expose-Headers: *",
];

function answer(socket: Socket, status: string, headers: string[], body: Buffer | string): void {
  const bytes = typeof body === "string" ? Buffer.from(body) : body;
  const head = [`HTTP/1.1 ${status}`, ...cors, ...headers, `Content-Length: ${bytes.length}`, "Connection: close", "", ""].join("\r\n");
  socket.end(Buffer.concat([Buffer.from(head, "latin1"), bytes]));
}

function parseHead(head: string): Omit<WireRequest, "body"> {
  const [line = "", ...lines] = head.split("\r\n");
  const [method = "", target = ""] = line.split(" ");
  const fields: [string, string][] = [];
  for (const field of lines) {
    const colon = field.indexOf(":");
    if (colon > 0) fields.push([field.slice(0, colon).trim().toLowerCase(), field.slice(colon + 1).trim()]);
  }
  return { method, target, headers: Object.fromEntries(fields), fields };
}

/** The answer's head and body exactly as given, for framings that `answer` would correct. */
function answerAsWritten(socket: Socket, head: string[], body: string): void {
  socket.end(Buffer.from([...head, ...cors, "Connection: close", "", body].join("\r\n"), "latin1"));
}

/** A header line of 150,000 characters: over libcurl's 100 KB, within Chromium's limit. */
export const HUGE_HEADER_LENGTH = 150_000;

/**
 * A loopback HTTP/1.1 server that writes its answers byte for byte, for the send road:
 * "/hop/<status>?to=<url>" answers that redirect to `to` (default "/eco"); "/eco" answers the
 * request as JSON {method, contentType, contentLength, body}; "/coded/br-garbage" says br over 16
 * bytes that are not brotli; "/coded/unknown" says a coding nobody knows over plain text;
 * "/mensaje" carries a header value in UTF-8 beyond Latin-1; "<path>/llenar-tarro" sets the cookies
 * a=1 for "<path>/x" and b=2 for the path; "/enorme" carries a header of HUGE_HEADER_LENGTH characters;
 * "/longitudes/distintas" and "/longitudes/iguales" send 9 bytes under Content-Length 4 and 9, or 9
 * twice. Any other path under "/tarro/" answers like "/eco". Every answer allows every origin.
 */
export async function startSendRoadServer(): Promise<SendRoadServer> {
  const received: WireRequest[] = [];
  let connections = 0;
  const server = createServer((socket) => {
    connections += 1;
    let data = Buffer.alloc(0);
    socket.on("error", () => undefined);
    socket.on("data", (chunk: Buffer) => {
      data = Buffer.concat([data, chunk]);
      const end = data.indexOf("\r\n\r\n");
      if (end < 0) return;
      const head = parseHead(data.subarray(0, end).toString("latin1"));
      const length = Number(head.headers["content-length"] ?? 0);
      if (data.length < end + 4 + length) return;
      const request = { ...head, body: data.subarray(end + 4, end + 4 + length).toString("utf8") };
      socket.removeAllListeners("data");
      respond(socket, request);
    });
  });
  function respond(socket: Socket, request: WireRequest): void {
    // "*" does not stand for Authorization, so the names asked for are allowed by name too.
    if (request.method === "OPTIONS") {
      return answer(socket, "204 No Content", [`Access-Control-Allow-Headers: ${request.headers["access-control-request-headers"] ?? "*"}`], "");
    }
    received.push(request);
    const url = new URL(request.target, "http://road");
    const hop = /^\/hop\/(\d{3})$/.exec(url.pathname);
    if (hop) return answer(socket, `${hop[1]} Redirect`, [`Location: ${url.searchParams.get("to") ?? "/eco"}`, "Content-Type: text/plain"], "hop body");
    if (url.pathname.endsWith("/llenar-tarro")) {
      const path = url.pathname.slice(0, -"/llenar-tarro".length);
      return answer(socket, "200 OK", [`Set-Cookie: a=1; Path=${path}/x`, `Set-Cookie: b=2; Path=${path}`, "Content-Type: text/plain"], "lleno");
    }
    if (url.pathname === "/enorme") {
      return answer(socket, "200 OK", ["Content-Type: text/plain", `X-Enorme: ${"x".repeat(HUGE_HEADER_LENGTH)}`], "enorme");
    }
    if (url.pathname === "/longitudes/distintas" || url.pathname === "/longitudes/iguales") {
      const first = url.pathname.endsWith("distintas") ? 4 : 9;
      return answerAsWritten(socket, ["HTTP/1.1 200 OK", "Content-Type: text/plain", `Content-Length: ${first}`, "Content-Length: 9"], "nueve byt");
    }
    if (url.pathname === "/eco" || url.pathname.startsWith("/tarro/")) {
      const echoed = {
        method: request.method,
        contentType: request.headers["content-type"] ?? null,
        contentLength: request.headers["content-length"] ?? null,
        body: request.body,
      };
      return answer(socket, "200 OK", ["Content-Type: application/json"], JSON.stringify(echoed));
    }
    if (url.pathname === "/coded/br-garbage") return answer(socket, "200 OK", ["Content-Type: text/plain", "Content-Encoding: br"], "this is not br!!");
    if (url.pathname === "/coded/unknown") return answer(socket, "200 OK", ["Content-Type: text/plain", "Content-Encoding: x-quarn"], "sin decodificar");
    if (url.pathname === "/mensaje") {
      return answer(socket, "200 OK", ["Content-Type: text/plain", `X-Mensaje: ${MESSAGE_HEADER_BYTES.toString("latin1")}`], "con mensaje");
    }
    answer(socket, "404 Not Found", ["Content-Type: text/plain"], "missing");
  }
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", () => resolve()));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    server,
    received,
    url: (path) => `http://127.0.0.1:${port}${path}`,
    connections: () => connections,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
