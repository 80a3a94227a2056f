import Fastify from "fastify";
import { app, serverOptions } from "./app.js";
import { stopWithin } from "./lib/stop-on-signal.js";
import { settingsFromEnvironment } from "./settings.js";

const settings = settingsFromEnvironment();
const server = Fastify({ ...serverOptions, logger: { level: "warn" } });
await server.register(app, { databaseFile: settings.databaseFile, exposeOutbox: settings.exposeOutbox });

for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    void stopWithin(server).then(() => process.exit(0));
  });
}

await server.listen({ host: settings.host, port: settings.port });
process.stdout.write(`Quarn Hub back end on http://${settings.host}:${settings.port} (database ${settings.databaseFile})\n`);
