import { createServer, type Server } from "node:http";

/** One record of the answer: the mix of strings, numbers, booleans and nesting real APIs return. */
function record(index: number) {
  return {
    id: index,
    uuid: `00000000-0000-4000-8000-${index.toString(16).padStart(12, "0")}`,
    name: `Usuario ${index}`,
    email: `usuario${index}@example.test`,
    active: index % 3 !== 0,
    score: (index * 7.31) % 100,
    tags: ["alpha", "beta", `t${index % 17}`],
    address: { street: `Calle ${index % 300}`, city: "Sevilla", zip: String(10000 + (index % 90000)) },
  };
}

/** A JSON array of records of about `megabytes` MB. */
export function largeJson(megabytes: number): Buffer {
  const target = megabytes * 1024 * 1024;
  const pieces: string[] = [];
  let length = 1;
  for (let index = 0; length < target; index += 1) {
    const piece = JSON.stringify(record(index));
    pieces.push(piece);
    length += piece.length + 1;
  }
  return Buffer.from(`[${pieces.join(",")}]`);
}

/** A JSON array of one string of `megabytes` MB on a single line: `["sss…"]`. */
export function longJsonString(megabytes: number): Buffer {
  return Buffer.concat([Buffer.from('["'), Buffer.alloc(megabytes * 1024 * 1024, "s"), Buffer.from('"]')]);
}

/**
 * Answers "/json/<MB>" on the loopback interface with a JSON body of that size, and "/string/<MB>"
 * with one string of that size, to any origin.
 */
export function startLargeJsonServer(
  sizes: readonly number[],
  stringSizes: readonly number[] = [],
): Promise<{ server: Server; url: string; bodies: ReadonlyMap<string, Buffer> }> {
  const bodies = new Map<string, Buffer>([
    ...sizes.map((size) => [`json/${size}`, largeJson(size)] as const),
    ...stringSizes.map((size) => [`string/${size}`, longJsonString(size)] as const),
  ]);
  const server = createServer((request, response) => {
    const path = /^\/((?:json|string)\/\d+)$/.exec(request.url ?? "")?.[1];
    const body = path ? bodies.get(path) : undefined;
    if (!body) {
      response.writeHead(404, { "Access-Control-Allow-Origin": "*" }).end();
      return;
    }
    response.writeHead(200, {
      "Access-Control-Allow-Origin": "*",
      "Content-Type": "application/json",
      "Content-Length": body.length,
    });
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      resolve({ server, url: `http://127.0.0.1:${port}`, bodies });
    });
  });
}
