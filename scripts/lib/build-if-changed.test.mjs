import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { buildIfChanged, viteSettings } from "./build-if-changed.mjs";

let root;
let builds;

function write(name, content) {
  mkdirSync(join(root, name, ".."), { recursive: true });
  writeFileSync(join(root, name), content);
}

/** A stand-in for Vite: out/ from the project's pages and the back end's address. */
function fakeBuild(environment) {
  return () => {
    builds += 1;
    rmSync(join(root, "out"), { recursive: true, force: true });
    mkdirSync(join(root, "out", "assets"), { recursive: true });
    const page = readFileSync(join(root, "app", "page.tsx"), "utf8");
    writeFileSync(join(root, "out", "index.html"), `${page} ${environment.VITE_API_BASE_URL ?? ""}`);
    writeFileSync(join(root, "out", "assets", "index.js"), "start()");
  };
}

const stampFile = () => join(root, "node_modules", ".cache", "pages-build.json");

function run(environment = { VITE_API_BASE_URL: "http://127.0.0.1:4000" }, scope = ".") {
  return buildIfChanged({
    root,
    scope,
    settings: viteSettings(environment),
    outDir: join(root, "out"),
    stampFile: stampFile(),
    build: fakeBuild(environment),
  });
}

beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), "quarn-page-build-"));
  builds = 0;
  execFileSync("git", ["init", "-q"], { cwd: root });
  write(".gitignore", "node_modules/\nout/\n*.log\n");
  write("app/page.tsx", "<p>hola</p>");
  write("native/main.cpp", "int main() {}");
  execFileSync("git", ["add", "."], { cwd: root });
});

afterEach(() => rmSync(root, { recursive: true, force: true }));

describe("a build redone only when its inputs changed", () => {
  it("builds the first time and then leaves an unchanged tree alone", () => {
    expect(run()).toBe("built");
    expect(run()).toBe("unchanged");
    expect(builds).toBe(1);
  });

  it.each([
    ["a file touched without a change", "unchanged", () => utimesSync(join(root, "app/page.tsx"), new Date(), new Date(2000, 0, 1))],
    ["a file written again with the same bytes", "unchanged", () => write("app/page.tsx", "<p>hola</p>")],
    ["an ignored file changed", "unchanged", () => write("notes.log", "anything")],
    ["a tracked file changed", "built", () => write("app/page.tsx", "<p>adiós</p>")],
    ["a file changed that Tailwind also scans", "built", () => write("native/main.cpp", "int main() { return 1; }")],
    ["a new file not ignored", "built", () => write("ui/button.tsx", "<button />")],
    ["a tracked file deleted", "built", () => rmSync(join(root, "native/main.cpp"))],
    ["out/ built over by something else", "built", () => writeFileSync(join(root, "out", "index.html"), "other")],
    ["a file added to out/", "built", () => writeFileSync(join(root, "out", "extra.txt"), "")],
    ["out/ removed", "built", () => rmSync(join(root, "out"), { recursive: true })],
    ["the record of the last build lost", "built", () => rmSync(join(root, "node_modules"), { recursive: true })],
  ])("after %s: %s", (_name, expected, change) => {
    run();
    change();
    expect(run()).toBe(expected);
    expect(builds).toBe(expected === "built" ? 2 : 1);
  });

  it.each([
    ["another back-end address", "built", { VITE_API_BASE_URL: "http://127.0.0.1:4391" }],
    ["another Vite variable", "built", { VITE_API_BASE_URL: "http://127.0.0.1:4000", VITE_OTHER: "1" }],
    ["an unrelated variable", "unchanged", { VITE_API_BASE_URL: "http://127.0.0.1:4000", HOME: "/elsewhere" }],
  ])("with %s: %s", (_name, expected, environment) => {
    run();
    expect(run(environment)).toBe(expected);
  });

  it("builds again after a build that failed half-way", () => {
    run();
    write("app/page.tsx", "<p>roto</p>");
    const failing = () => {
      rmSync(join(root, "out", "index.html"));
      throw new Error("the page build failed");
    };
    expect(() => buildIfChanged({ root, scope: ".", settings: [], outDir: join(root, "out"), stampFile: stampFile(), build: failing })).toThrow(
      "the page build failed",
    );
    write("app/page.tsx", "<p>hola</p>");
    expect(run()).toBe("built");
  });

  it.each([
    ["inside", "app/page.tsx", "built"],
    ["outside", "native/main.cpp", "unchanged"],
  ])("with a scope, after a change %s it: %s", (_where, file, expected) => {
    run(undefined, "app");
    write(file, "changed");
    expect(run(undefined, "app")).toBe(expected);
  });

  it("always builds where git cannot list the project", () => {
    rmSync(join(root, ".git"), { recursive: true });
    expect(run()).toBe("built");
    expect(run()).toBe("built");
  });
});
