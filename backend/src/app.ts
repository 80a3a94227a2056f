import cors from "@fastify/cors";
import type { FastifyInstance, FastifyPluginAsync, FastifyServerOptions } from "fastify";
import fp from "fastify-plugin";
import { databasePlugin } from "./db/plugin.js";
import { bodyDeadline, installBodyDeadline, type BodyDeadline } from "./lib/body-deadline.js";
import { smallBodyLimitBytes } from "./lib/body-limits.js";
import { systemClock, type Clock } from "./lib/clock.js";
import { installErrorHandling } from "./lib/error-handler.js";
import { installJsonDepthLimit } from "./lib/json-depth.js";
import { mailPlugin } from "./lib/mail.js";
import { installProtectiveHeaders } from "./lib/protective-headers.js";
import { installUnreadBodyDrain } from "./lib/unread-bodies.js";
import { authRoutes } from "./routes/auth/index.js";
import { collectionRoutes } from "./routes/collections/index.js";
import { healthRoutes } from "./routes/health/index.js";
import { organizationRoutes } from "./routes/organizations/index.js";
import { publicRoutes } from "./routes/public/index.js";
import { teamRoutes } from "./routes/teams/index.js";
import { testRoutes } from "./routes/test/index.js";
import { workspaceRoutes } from "./routes/workspaces/index.js";

export interface AppOptions {
  databaseFile: string;
  /** Print each e-mail's deep link on standard output. */
  printMail?: boolean;
  /** Serve the /test routes (the outbox, filling an organisation); never on in a normal run. */
  exposeOutbox?: boolean;
  /** The time that login limits, resend intervals and date checks read; tests move it by hand. */
  clock?: Clock;
  /** How slowly a body may come; tests shorten it. */
  bodyDeadline?: BodyDeadline;
}

/**
 * Options of the Fastify instance that carries the service. A route reads a small body unless it
 * says otherwise (the routes that store requests do); values are validated as sent, never
 * converted to the expected type.
 */
export const serverOptions = {
  bodyLimit: smallBodyLimitBytes,
  ajv: { customOptions: { coerceTypes: false } },
} satisfies FastifyServerOptions;

/** The desktop program's pages and a browser on this machine. */
export function isAllowedOrigin(origin: string): boolean {
  return origin === "app://localhost" || /^http:\/\/(127\.0\.0\.1|localhost)(:\d{1,5})?$/.test(origin);
}

export const app: FastifyPluginAsync<AppOptions> = fp(
  async (instance: FastifyInstance, options: AppOptions) => {
    installErrorHandling(instance);
    installProtectiveHeaders(instance);
    installJsonDepthLimit(instance);
    installBodyDeadline(instance, options.bodyDeadline ?? bodyDeadline);
    installUnreadBodyDrain(instance);
    await instance.register(cors, {
      origin: (origin, done) => done(null, origin === undefined || isAllowedOrigin(origin)),
      methods: ["GET", "POST", "PATCH", "PUT", "DELETE", "OPTIONS"],
      allowedHeaders: ["Authorization", "X-Workspace-Id", "Content-Type"],
      // Browsers keep a preflight for 5 s without it, so every revisit of a page asked again.
      maxAge: 600,
    });
    await instance.register(databasePlugin, { file: options.databaseFile });
    await instance.register(mailPlugin, { print: options.printMail ?? true });
    await instance.register(healthRoutes);
    await instance.register(authRoutes, { prefix: "/auth", clock: options.clock ?? systemClock });
    await instance.register(publicRoutes, { prefix: "/public" });
    await instance.register(organizationRoutes, { prefix: "/organizations" });
    await instance.register(teamRoutes, { prefix: "/teams" });
    await instance.register(workspaceRoutes, { prefix: "/workspaces" });
    await instance.register(collectionRoutes, { prefix: "/collections" });
    if (options.exposeOutbox) await instance.register(testRoutes, { prefix: "/test" });
  },
  { name: "quarn-hub-backend" },
);
