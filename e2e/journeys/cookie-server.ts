import { createServer, type Server } from "node:http";

/** A loopback server that sets cookies as a stock HTTP echo service does, and remembers what it was sent. */
export interface CookieServer {
  url: string;
  /** The "Cookie" header of every request it received at this path, oldest first ("" when none came). */
  cookiesSentTo(path: string): string[];
  close(): Promise<void>;
}

/**
 * "/cookies/set?name=value…" answers with one lasting "Set-Cookie" per query pair; every other path
 * answers with the cookies it was sent, as {"cookies": {name: value}}.
 */
export function startCookieServer(): Promise<CookieServer> {
  const received: { path: string; cookie: string }[] = [];
  const server: Server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://cookies");
    const cookie = request.headers.cookie ?? "";
    received.push({ path: url.pathname, cookie });
    const headers: Record<string, string | string[]> = { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" };
    if (url.pathname === "/cookies/set") {
      headers["Set-Cookie"] = [...url.searchParams].map(([name, value]) => `${name}=${value}; Path=/; Max-Age=86400`);
    }
    const sent = Object.fromEntries(cookie.split(";").filter((pair) => pair.includes("=")).map((pair) => pair.trim().split("=", 2)));
    response.writeHead(200, headers).end(JSON.stringify({ cookies: sent }));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      resolve({
        url: `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`,
        cookiesSentTo: (path) => received.filter((entry) => entry.path === path).map((entry) => entry.cookie),
        close: () => {
          server.closeAllConnections();
          return new Promise((done) => server.close(() => done()));
        },
      });
    }),
  );
}
