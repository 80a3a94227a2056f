import Fastify, { type FastifyInstance, type InjectOptions } from "fastify";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach } from "vitest";
import { app, serverOptions, type AppOptions } from "../app.js";
import { listOutbox } from "../repositories/outbox.js";

export interface TestUser {
  id: string;
  token: string;
  email: string;
  username: string;
}

export interface Answer {
  status: number;
  body: any; // eslint-disable-line @typescript-eslint/no-explicit-any -- tests read whatever the service answered
  headers: Record<string, unknown>;
}

/** A service on a fresh database file of its own; closed and removed after the test. */
export class TestService {
  private userCount = 0;

  private constructor(
    readonly server: FastifyInstance,
    private readonly folder: string,
  ) {}

  static async start(options: Omit<AppOptions, "databaseFile" | "printMail"> = {}): Promise<TestService> {
    const folder = mkdtempSync(join(tmpdir(), "quarn-backend-test-"));
    const server = Fastify(serverOptions);
    await server.register(app, { databaseFile: join(folder, "backend.sqlite"), printMail: false, ...options });
    await server.ready();
    const service = new TestService(server, folder);
    running.push(service);
    return service;
  }

  get db() {
    return this.server.db;
  }

  /** Listens on a free loopback port, for tests that need a real socket; gives the base URL. */
  async listen(): Promise<string> {
    return this.server.listen({ host: "127.0.0.1", port: 0 });
  }

  async stop(): Promise<void> {
    await this.server.close();
    rmSync(this.folder, { recursive: true, force: true });
  }

  async call(
    method: InjectOptions["method"],
    url: string,
    options: { token?: string; workspace?: string; body?: unknown; headers?: Record<string, string>; remoteAddress?: string } = {},
  ): Promise<Answer> {
    const headers: Record<string, string> = { ...options.headers };
    if (options.token) headers.authorization = `Bearer ${options.token}`;
    if (options.workspace) headers["x-workspace-id"] = options.workspace;
    const response = await this.server.inject({
      method,
      url,
      headers,
      ...(options.remoteAddress ? { remoteAddress: options.remoteAddress } : {}),
      ...(options.body === undefined ? {} : typeof options.body === "string" ? { payload: options.body } : { payload: options.body as object }),
    });
    let body: unknown = response.body;
    try {
      body = JSON.parse(response.body);
    } catch {
      // a text answer stays text
    }
    return { status: response.statusCode, body, headers: response.headers };
  }

  async register(overrides: Record<string, unknown> = {}): Promise<TestUser> {
    this.userCount += 1;
    const body = {
      username: `user${this.userCount}`,
      email: `user${this.userCount}@example.test`,
      firstName: "Nombre",
      lastName: `Apellido${this.userCount}`,
      birthDate: "1990-05-17",
      password: "contraseña-segura",
      ...overrides,
    };
    const answer = await this.call("POST", "/auth/register", { body });
    if (answer.status !== 201) throw new Error(`registration failed: ${JSON.stringify(answer.body)}`);
    return { id: answer.body.user.id, token: answer.body.token, email: body.email, username: body.username };
  }

  /** The token of the latest confirmation link sent to the address. */
  confirmationToken(email: string): string {
    const link = listOutbox(this.db, email)
      .filter((message) => message.kind === "verify-email")
      .at(-1)?.link;
    if (!link) throw new Error(`no confirmation e-mail for ${email}`);
    return new URL(link).searchParams.get("token")!;
  }

  async registerConfirmed(overrides: Record<string, unknown> = {}): Promise<TestUser> {
    const user = await this.register(overrides);
    const answer = await this.call("POST", "/auth/confirm", { body: { token: this.confirmationToken(user.email) } });
    if (answer.body.ok !== true) throw new Error("confirmation failed");
    return user;
  }

  async privateWorkspace(user: TestUser): Promise<string> {
    return (await this.call("GET", "/workspaces/tree", { token: user.token })).body.privateWorkspace.id;
  }
}

const running: TestService[] = [];

afterEach(async () => {
  await Promise.all(running.splice(0).map((service) => service.stop()));
});
