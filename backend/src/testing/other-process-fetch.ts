import { execFile } from "node:child_process";

export type Fetched = { status: number; body: unknown } | { failed: string };

/**
 * Sends the same request `times` times, one after the other, with Node's fetch from a process of
 * its own: a client in the service's own process shares its event loop, which orders reads and
 * writes as no outside client does, and hides a connection reset under a body still being sent.
 */
export function fetchFromOtherProcess(url: string, init: { method: string; headers: Record<string, string>; bodyBytes: number; times: number }): Promise<Fetched[]> {
  const script = `
    const [url, init] = [process.argv[1], JSON.parse(process.argv[2])];
    const body = JSON.stringify({ name: "Archivo", body: { mode: "binary", content: "A".repeat(init.bodyBytes), meta: {} } });
    const answers = [];
    for (let round = 0; round < init.times; round += 1) {
      try {
        const response = await fetch(url, { method: init.method, headers: init.headers, body, signal: AbortSignal.timeout(30000) });
        const text = await response.text();
        let parsed = text;
        try { parsed = JSON.parse(text); } catch {}
        answers.push({ status: response.status, body: parsed });
      } catch (error) {
        answers.push({ failed: String(error.cause?.code ?? error.message) });
      }
    }
    process.stdout.write(JSON.stringify(answers));`;
  return new Promise((resolve, reject) => {
    execFile(process.execPath, ["--input-type=module", "-e", script, url, JSON.stringify(init)], { timeout: 120_000 }, (error, stdout) =>
      error ? reject(error) : resolve(JSON.parse(stdout) as Fetched[]),
    );
  });
}
