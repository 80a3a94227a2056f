import Fastify from "fastify";
import { app, serverOptions, type AppOptions } from "../app.js";

// The service as server.ts starts it, in a process of its own, with what a test sets. It writes
// the address it listens on as its first line.
const options = JSON.parse(process.argv[2] ?? "{}") as Pick<AppOptions, "databaseFile" | "bodyDeadline">;
const server = Fastify({ ...serverOptions, logger: { level: "warn" } });
await server.register(app, { ...options, printMail: false });
process.stdout.write(`${await server.listen({ host: "127.0.0.1", port: 0 })}\n`);
