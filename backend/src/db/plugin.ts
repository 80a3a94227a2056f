import fp from "fastify-plugin";
import { openDatabase, type Db } from "./database.js";

declare module "fastify" {
  interface FastifyInstance {
    db: Db;
  }
}

/** One SQLite handle for the whole service, closed when the service shuts down. */
export const databasePlugin = fp<{ file: string }>(
  async (app, options) => {
    const db = openDatabase(options.file);
    app.decorate("db", db);
    app.addHook("onClose", async () => {
      db.close();
    });
  },
  { name: "database" },
);
