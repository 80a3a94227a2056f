import { vi } from "vitest";
import { apiBaseUrl } from "@/shared/config";

export interface RecordedCall {
  method: string;
  /** Path and query relative to the back end's base URL. */
  path: string;
  headers: Headers;
  body: BodyInit | null | undefined;
}

type Reply = Response | (() => Response | Promise<Response>);

export interface FakeBackend {
  /** Answers "METHOD /path" with the reply each time it is asked, until replaced. */
  on(route: string, reply: Reply): void;
  /** Makes "METHOD /path" fail as the network does. */
  failOn(route: string): void;
  calls: RecordedCall[];
  /** The calls as "METHOD /path" texts, in order. */
  routes(): string[];
}

export function jsonResponse(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

/** Stands in for the back end at the network edge: the global fetch. */
export function installFakeBackend(): FakeBackend {
  const replies = new Map<string, Reply | "network-failure">();
  const calls: RecordedCall[] = [];

  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    const path = url.startsWith(apiBaseUrl) ? url.slice(apiBaseUrl.length) : url;
    const method = (init.method ?? "GET").toUpperCase();
    calls.push({ method, path, headers: new Headers(init.headers), body: init.body });
    const reply = replies.get(`${method} ${path}`);
    if (reply === "network-failure") throw new TypeError("Failed to fetch");
    if (reply === undefined) return jsonResponse({ error: "Not found" }, 404);
    return typeof reply === "function" ? reply() : reply.clone();
  });
  vi.stubGlobal("fetch", fetchMock);

  return {
    on: (route, reply) => replies.set(route, reply),
    failOn: (route) => replies.set(route, "network-failure"),
    calls,
    routes: () => calls.map((call) => `${call.method} ${call.path}`),
  };
}
