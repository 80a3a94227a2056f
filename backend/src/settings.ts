import { homedir } from "node:os";
import { join } from "node:path";

export interface Settings {
  host: string;
  port: number;
  databaseFile: string;
  /** Exposes the e-mail outbox over HTTP; for end-to-end tests only. */
  exposeOutbox: boolean;
}

/** Reads the service's settings from the environment, with the defaults of a local run. */
export function settingsFromEnvironment(env: NodeJS.ProcessEnv = process.env): Settings {
  const port = Number(env.QUARN_BACKEND_PORT ?? "4000");
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`QUARN_BACKEND_PORT is not a port number: ${env.QUARN_BACKEND_PORT}`);
  }
  return {
    host: env.QUARN_BACKEND_HOST || "127.0.0.1",
    port,
    databaseFile: env.QUARN_BACKEND_DB || defaultDatabaseFile(env),
    exposeOutbox: env.QUARN_BACKEND_EXPOSE_OUTBOX === "1",
  };
}

function defaultDatabaseFile(env: NodeJS.ProcessEnv): string {
  const dataHome = env.XDG_DATA_HOME || join(homedir(), ".local", "share");
  return join(dataHome, "quarn-hub", "backend.sqlite");
}
