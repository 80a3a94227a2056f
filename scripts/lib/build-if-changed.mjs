#!/usr/bin/env node
// Builds a generated folder again only when its inputs changed. Inputs are compared by content,
// never by date: the files that git shows in the target's scope (tracked, or new and not ignored),
// the settings the build reads from the environment, and the Node version. What a build wrote is
// recorded beside node_modules' other caches, so that a folder built over by anything else
// (scripts/test, a bench) is noticed and built again.
// Usage: build-if-changed.mjs pages|backend      (from any folder)
//   pages    out/, by `npx vite build`. Its scope is the whole project, since Tailwind scans every
//            file that git shows for class names; settings are the VITE_ variables and NODE_ENV.
//   backend  backend/dist/server.mjs, the reference back end as one file: compiling its TypeScript
//            and loading its ~800 modules one by one at every start took about 2 s.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";

/** Adds each part with its length in front, so that no two lists of parts read the same. */
function addParts(hash, parts) {
  for (const part of parts) {
    const bytes = typeof part === "string" ? Buffer.from(part) : part;
    hash.update(`${bytes.length}:`);
    hash.update(bytes);
  }
}

/** The files below `scope` as git shows them, sorted; null where the folder is not a git checkout. */
export function projectFiles(root, scope) {
  const listed = spawnSync("git", ["ls-files", "-z", "--cached", "--others", "--exclude-standard", "--", scope], {
    cwd: root,
    encoding: "buffer",
    maxBuffer: 64 * 1024 * 1024,
  });
  if (listed.status !== 0) return null;
  const names = listed.stdout.toString("utf8").split("\0").filter(Boolean);
  // A tracked file deleted from the working tree is still listed by git.
  return [...new Set(names)].filter((name) => statSync(join(root, name), { throwIfNoEntry: false })?.isFile()).sort();
}

/** The page build's settings: Vite hands the VITE_ variables to the pages. */
export function viteSettings(environment) {
  return Object.keys(environment)
    .filter((name) => name.startsWith("VITE_") || name === "NODE_ENV")
    .sort()
    .map((name) => `${name}=${environment[name]}`);
}

/** One digest of a build's inputs; null when they cannot be listed. */
export function inputDigest(root, scope, settings) {
  const files = projectFiles(root, scope);
  if (files === null) return null;
  const hash = createHash("sha256");
  addParts(hash, [`node ${process.version}`, ...settings]);
  for (const name of files) addParts(hash, [name, readFileSync(join(root, name))]);
  return hash.digest("hex");
}

function filesBelow(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) found.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return found.map((path) => relative(folder, path).split(sep).join("/")).sort();
}

/** One digest of a folder's file names and contents; null when there is no such folder. */
export function folderDigest(folder) {
  if (!statSync(folder, { throwIfNoEntry: false })?.isDirectory()) return null;
  const hash = createHash("sha256");
  for (const name of filesBelow(folder)) addParts(hash, [name, readFileSync(join(folder, name))]);
  return hash.digest("hex");
}

function readStamp(stampFile) {
  try {
    const stamp = JSON.parse(readFileSync(stampFile, "utf8"));
    return typeof stamp.inputs === "string" && typeof stamp.output === "string" ? stamp : null;
  } catch {
    return null;
  }
}

/**
 * Runs `build` (which writes `outDir`) unless the stamp says that `outDir` already holds its result
 * for the same inputs. Returns "built" or "unchanged"; a failed build throws and leaves no stamp.
 */
export function buildIfChanged({ root, scope, settings, outDir, stampFile, build }) {
  const inputs = inputDigest(root, scope, settings);
  const stamp = readStamp(stampFile);
  if (inputs !== null && stamp !== null && stamp.inputs === inputs && stamp.output === folderDigest(outDir)) {
    return "unchanged";
  }
  rmSync(stampFile, { force: true });
  build();
  const output = folderDigest(outDir);
  if (inputs !== null && output !== null) {
    mkdirSync(dirname(stampFile), { recursive: true });
    writeFileSync(stampFile, JSON.stringify({ inputs, output }) + "\n");
  }
  return "built";
}

function runCommand(command, args, cwd) {
  const finished = spawnSync(command, args, { cwd, stdio: "inherit" });
  if (finished.status !== 0) throw new Error(`${command} ${args.join(" ")} failed (status ${finished.status ?? finished.signal})`);
}

/**
 * The back end and its packages in one module. The SQLite binding is native code, and pino is left
 * out because it finds its worker files beside its own sources. Written beside and moved into place,
 * so that a back end starting meanwhile never reads half a file.
 */
function bundleBackend(backend) {
  const target = join(backend, "dist", "server.mjs");
  const partial = `${target}.${process.pid}.partial`;
  runCommand(
    join(backend, "node_modules", ".bin", "esbuild"),
    [
      "src/server.ts",
      "--bundle",
      "--platform=node",
      "--format=esm",
      "--target=node20",
      "--external:better-sqlite3",
      "--external:pino",
      "--log-level=warning",
      // The packages written as CommonJS call require, which an ES module does not have.
      "--banner:js=import { createRequire } from 'node:module'; const require = createRequire(import.meta.url);",
      `--outfile=${partial}`,
    ],
    backend,
  );
  renameSync(partial, target);
}

const targets = {
  pages: (root, environment) => ({
    scope: ".",
    settings: viteSettings(environment),
    outDir: join(root, "out"),
    build: () => runCommand("npx", ["vite", "build", "--logLevel", "warn"], root),
  }),
  backend: (root) => ({
    scope: "backend",
    settings: [],
    outDir: join(root, "backend", "dist"),
    build: () => bundleBackend(join(root, "backend")),
  }),
};

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const name = process.argv[2] ?? "";
  const root = fileURLToPath(new URL("../..", import.meta.url)).replace(/\/$/, "");
  if (!Object.hasOwn(targets, name)) {
    console.error(`build-if-changed: unknown target "${name}" (pages or backend)`);
    process.exit(2);
  }
  try {
    const target = targets[name](root, process.env);
    const stampFile = join(root, "node_modules", ".cache", "quarn-hub", `${name}-build.json`);
    buildIfChanged({ root, stampFile, ...target });
  } catch (error) {
    console.error(`build-if-changed ${name}: ${error instanceof Error ? error.message : String(error)}`);
    process.exit(1);
  }
}
