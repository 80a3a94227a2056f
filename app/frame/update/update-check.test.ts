import { runUpdateCheck, SESSION_REFRESH_DELAY_MS, type UpdateCheckDeps } from "./update-check";

type Answer = Response | Error;

function answer(body: string, status = 200, contentType = "text/plain"): Response {
  return new Response(body, { status, headers: { "Content-Type": contentType } });
}

const json = (value: unknown) => answer(JSON.stringify(value), 200, "application/json");

function setup({ ping, version, token = null }: { ping: Answer; version?: Answer; token?: string | null }) {
  const calls: { url: string; init?: RequestInit }[] = [];
  const events: string[] = [];
  const answers: Record<string, Answer> = {
    "/ping": ping,
    "/api/version": version ?? new Error("no version route"),
    "/auth/me": answer("{}", 200, "application/json"),
  };
  const deps: UpdateCheckDeps = {
    baseUrl: "http://api.test",
    localVersion: "1.2.0",
    fetch: (async (input: RequestInfo | URL, init?: RequestInit) => {
      const url = String(input);
      calls.push({ url, init });
      events.push(`fetch ${url.replace("http://api.test", "")}`);
      const reply = answers[url.replace("http://api.test", "")];
      if (!reply || reply instanceof Error) throw reply ?? new TypeError("Failed to fetch");
      return reply;
    }) as typeof fetch,
    wait: async (ms) => {
      events.push(`wait ${ms}`);
    },
    readToken: () => token,
    showNotice: vi.fn(),
  };
  return { deps, calls, events };
}

describe("runUpdateCheck", () => {
  it.each([
    { name: "a refused connection", ping: new TypeError("Failed to fetch") },
    { name: "a failing status", ping: answer("OK", 503) },
    { name: "a lower-case answer", ping: answer("ok") },
    { name: "another text", ping: answer("pong") },
  ])("stops after /ping on $name", async ({ ping }) => {
    const { deps, calls } = setup({ ping, token: "t0k" });
    await expect(runUpdateCheck(deps)).resolves.toBeUndefined();
    expect(calls.map((call) => call.url)).toEqual(["http://api.test/ping"]);
    expect(deps.showNotice).not.toHaveBeenCalled();
  });

  it.each([
    { remote: "1.10.0", shown: true },
    { remote: " 2 ", shown: true },
    { remote: "1.2.0", shown: false },
    { remote: "v1.2.0-beta", shown: false },
    { remote: "1.1.9", shown: false },
    { remote: "", shown: false },
  ])("announces remote $remote: $shown", async ({ remote, shown }) => {
    const { deps } = setup({ ping: answer("OK\n"), version: json({ version: remote }) });
    await runUpdateCheck(deps);
    if (shown) expect(deps.showNotice).toHaveBeenCalledWith(remote.trim(), "1.2.0");
    else expect(deps.showNotice).not.toHaveBeenCalled();
  });

  it.each([
    { name: "a number", version: json({ version: 2 }) },
    { name: "a body that is not JSON", version: answer("<html>", 200, "text/html") },
    { name: "a failing status", version: answer('{"version":"9.0.0"}', 500, "application/json") },
    { name: "a network failure", version: new TypeError("Failed to fetch") },
    { name: "no version field", version: json({}) },
  ])("shows nothing for $name and still refreshes the session", async ({ version }) => {
    const { deps, events, calls } = setup({ ping: answer("OK"), version, token: "t0k" });
    await runUpdateCheck(deps);
    expect(deps.showNotice).not.toHaveBeenCalled();
    expect(events).toEqual(["fetch /ping", "fetch /api/version", `wait ${SESSION_REFRESH_DELAY_MS}`, "fetch /auth/me"]);
    expect(calls.at(-1)?.init?.headers).toEqual({ Authorization: "Bearer t0k" });
  });

  it("sends /ping and /api/version without headers and skips /auth/me without a token", async () => {
    const { deps, calls, events } = setup({ ping: answer("OK"), version: json({ version: "1.2.0" }) });
    await runUpdateCheck(deps);
    expect(calls.map((call) => call.init)).toEqual([undefined, undefined]);
    expect(events).toEqual(["fetch /ping", "fetch /api/version", `wait ${SESSION_REFRESH_DELAY_MS}`]);
  });
});
