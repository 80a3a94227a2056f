import { createReadStream, existsSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

/**
 * Serves the built site the way the desktop program's asset scheme does: a path that names no file
 * gets the start page, so client-side routes load on a full reload.
 */
export function serveSite(folder: string, port: number): Promise<Server> {
  const root = normalize(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? "/", "http://site").pathname);
    const candidates = [path, `${path}.html`, join(path, "index.html"), "/index.html"];
    const file = candidates
      .map((candidate) => normalize(join(root, candidate)))
      .find((candidate) => candidate.startsWith(root + sep) && existsSync(candidate) && statSync(candidate).isFile());
    if (!file) {
      response.writeHead(500, { "Content-Type": "text/plain" }).end(`asset not found: ${path}`);
      return;
    }
    response.writeHead(200, { "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}
