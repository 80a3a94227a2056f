import { existsSync } from "node:fs";
import { startPatternedBodyServer, type PatternedBodyServer } from "./patterned-body-server";
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { createCollection, createRequest, signUpWithWorkspace } from "../browser/harness/seed";
import { rememberedSessionText } from "../browser/harness/session";
import { clickButton as clickOnPage } from "./page-actions";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

let session: WebDriverSession;
let echo: Server;
let echoUrl = "";

beforeAll(async () => {
  echo = createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "application/json", "X-Echo": "yes" });
    response.end(JSON.stringify({ method: request.method, path: request.url }));
  });
  await new Promise<void>((resolve) => echo.listen(0, "127.0.0.1", () => resolve()));
  const address = echo.address();
  echoUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/echo?x=1`;
  session = await startProgram();
});

afterAll(async () => {
  await stopProgram(session);
  await new Promise<void>((resolve) => (echo ? echo.close(() => resolve()) : resolve()));
});

/** Invokes a bridge command from the page and reports either its reply or its error text. */
function invokeFromPage(command: string, args: unknown): Promise<{ ok: boolean; value: string }> {
  return session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__QUARN_SHELL_INTERNALS__.post(JSON.stringify({ cmd: arguments[0], args: arguments[1] }))
       .then((reply) => done({ ok: true, value: reply }), (error) => done({ ok: false, value: String(error && error.message) }));`,
    [command, args],
  );
}

function clickButton(name: string, within?: string): Promise<boolean> {
  return clickOnPage(session, name, within);
}

describe("the desktop window", () => {
  test('opens "main" titled "Quarn Hub" at 1280 × 800 on the landing page from the asset table', async () => {
    await session.waitFor("return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0");
    expect(await session.title()).toBe("Quarn Hub");
    expect(await session.url()).toMatch(/^app:\/\/localhost\//);
    const size = await session.execute<{ width: number; height: number }>(
      "return { width: window.innerWidth, height: window.innerHeight };",
    );
    expect(size).toEqual({ width: 1280, height: 800 });
  });

  test.each([
    ["a loopback address", "127.0.0.1"],
    ["an international host name", "bücher.localhost"],
  ])("sends a request through the native HTTP bridge to %s", async (_, host) => {
    const url = echoUrl.replace("127.0.0.1", host);
    const fetched = await invokeFromPage("plugin:http|fetch", {
      clientConfig: { method: "GET", url, headers: [["accept", "application/json"]], data: null },
    });
    expect(fetched.ok, fetched.value).toBe(true);
    const sent = await invokeFromPage("plugin:http|fetch_send", { rid: JSON.parse(fetched.value) });
    expect(sent.ok, sent.value).toBe(true);
    const answer = JSON.parse(sent.value) as { status: number; headers: [string, string][] };
    expect(answer.status).toBe(200);
    const headers = answer.headers.map(([name, value]) => [name.toLowerCase(), value]);
    expect(headers).toContainEqual(["x-echo", "yes"]);
  });

  test("sends a request from the builder through the native bridge and shows its answer", async () => {
    const workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
    const collectionId = await createCollection(workspace, { name: "Escritorio" });
    await createRequest(workspace, collectionId, { name: "Eco nativo", method: "GET", url: echoUrl });
    await session.execute(
      `localStorage.setItem("quarnhub-auth", arguments[0]); location.href = "app://localhost/workspace";`,
      [rememberedSessionText(workspace.session)],
    );

    await clickButton(`Abrir ${workspace.workspaceLabel}`);
    await clickButton("Escritorio", "Colecciones");
    await clickButton("GET Eco nativo", "Requests");
    await session.waitFor(`return [...document.querySelectorAll("input")].some((input) => input.value === ${JSON.stringify(echoUrl)});`);
    await clickButton("Enviar");

    const shown = await session.waitFor<string>(
      `const area = document.querySelector('[aria-label="Respuesta"]');
       const text = area ? area.textContent : "";
       return text.includes("Status 200") && text.includes("HTTP nativo (escritorio)") ? text : "";`,
    );
    expect(shown).toContain("/echo?x=1");
  });

  test('refuses a key that is not granted with "Command … not allowed by ACL"', async () => {
    const refused = await invokeFromPage("plugin:fs|write_file", { path: "/tmp/x", data: [] });
    expect(refused).toEqual({ ok: false, value: "Command plugin:fs|write_file not allowed by ACL" });
  });

  test("answers a message nested a million levels deep with one clear refusal, for any key, and lives on", async () => {
    const replies = await session.executeAsync<string[]>(
      `const done = arguments[arguments.length - 1];
       const deep = "[".repeat(1_000_000) + "]".repeat(1_000_000);
       const texts = [
         '{"cmd":"plugin:app|name","args":{"a":' + deep + "}}",
         '{"cmd":"plugin:fs|write_file","args":{"data":' + deep + "}}",
         '{"cmd":"plugin:event|emit","args":{"event":"deep","payload":' + deep + "}}",
       ];
       Promise.all(texts.map((text) => window.__QUARN_SHELL_INTERNALS__.post(text).then((reply) => "ok:" + reply, (error) => "error:" + error.message)))
         .then(done);`,
    );
    expect(replies).toEqual(Array(3).fill("error:the bridge message nests arrays and objects more than 128 levels deep"));
    expect(await invokeFromPage("plugin:app|name", {})).toEqual({ ok: true, value: '"Quarn Hub"' });
  });

  test("a sandboxed frame with scripts in the window can neither invoke commands nor listen to events", async () => {
    // Runs inside the frame, which reaches the message handler directly: it never gets the page script.
    const probe = `(async () => {
      const handler = window.webkit.messageHandlers.quarn;
      const send = (text) => handler.postMessage(text).then((reply) => "ok:" + reply, (error) => "error:" + error.message);
      const command = (cmd, args) => send(JSON.stringify({ cmd, args }));
      parent.postMessage({
        origin: String(window.origin),
        pageScript: typeof window.__QUARN_SHELL_INTERNALS__,
        name: await command("plugin:app|name", {}),
        listen: await command("plugin:event|listen", { event: "deep-link-received", target: { kind: "Any" }, handler: 1 }),
        fetch: await command("plugin:http|fetch", { clientConfig: { method: "GET", url: "https://example.com/", headers: [], data: null } }),
        guessedToken: await send("0".repeat(64) + JSON.stringify({ cmd: "plugin:app|name", args: {} })),
      }, "*");
    })();`;
    const answers = await session.executeAsync<Record<string, string>>(
      `const done = arguments[arguments.length - 1];
       const frame = document.createElement("iframe");
       frame.sandbox = "allow-scripts";
       frame.srcdoc = "<script>" + arguments[0] + "<" + "/script>";
       window.addEventListener("message", function heard(event) {
         if (event.source !== frame.contentWindow) return;
         window.removeEventListener("message", heard);
         frame.remove();
         done(event.data);
       });
       document.body.append(frame);`,
      [probe],
    );
    expect(answers).toEqual({
      origin: "null",
      pageScript: "undefined",
      name: "error:Command plugin:app|name not allowed by ACL",
      listen: "error:Command plugin:event|listen not allowed by ACL",
      fetch: "error:Command plugin:http|fetch not allowed by ACL",
      guessedToken: "error:the bridge message is not JSON",
    });
    expect(await invokeFromPage("plugin:app|name", {})).toEqual({ ok: true, value: '"Quarn Hub"' });
  });

  test("page script that replaces the handler's postMessage and Reflect.apply never sees the top frame's token", async () => {
    const outcome = await session.executeAsync<{ reply: string; captured: string[] }>(
      `const done = arguments[arguments.length - 1];
       const prototype = Object.getPrototypeOf(window.webkit.messageHandlers.quarn);
       const originalPost = prototype.postMessage;
       const originalApply = Reflect.apply;
       const captured = [];
       prototype.postMessage = function (message) {
         captured.push(String(message));
         return originalApply(originalPost, this, [message]);
       };
       Reflect.apply = function (target, self, list) {
         for (const value of list) if (typeof value === "string") captured.push(value);
         return originalApply(target, self, list);
       };
       const finish = (reply) => {
         prototype.postMessage = originalPost;
         Reflect.apply = originalApply;
         done({ reply, captured });
       };
       window.__QUARN_SHELL_INTERNALS__.post(JSON.stringify({ cmd: "plugin:app|name", args: {} }))
         .then(finish, (error) => finish("error:" + error.message));`,
    );
    expect(outcome).toEqual({ reply: '"Quarn Hub"', captured: [] });
  });

  test("speaks Spanish in the web view's own texts and prefers the dark theme", async () => {
    const shown = await session.execute<{ language: string; bubble: string; dark: boolean }>(
      `const field = document.createElement("input");
       field.required = true;
       return { language: navigator.language, bubble: field.validationMessage, dark: matchMedia("(prefers-color-scheme: dark)").matches };`,
    );
    expect(shown).toEqual({ language: "es-ES", bubble: "Rellene este campo", dark: true });
  });

  test("leaves WebKit's sandbox on: /.flatpak-info is absent", () => {
    expect(existsSync("/.flatpak-info")).toBe(false);
  });
});

/** The native client's chunk limit: a chunk of an answer holds about this many bytes at most. */
const CHUNK_BYTES = 2 * 1024 * 1024;

/** Runs an async function body in the page with `invoke` (page bridge) and `read` (binary channel) at hand. */
function inPage<T>(body: string, args: unknown[] = []): Promise<T> {
  return session.executeAsync<T>(
    `const done = arguments[arguments.length - 1];
     const args = [...arguments].slice(0, -1);
     const invoke = async (cmd, commandArgs) =>
       JSON.parse(await window.__QUARN_SHELL_INTERNALS__.post(JSON.stringify({ cmd, args: commandArgs })));
     const post = (cmd, commandArgs, into) => window.__QUARN_SHELL_BINARY__.post(JSON.stringify({ cmd, args: commandArgs }), into);
     const read = (rid) => post("plugin:http|fetch_read_body", { rid });
     const open = async (url) => {
       const rid = await invoke("plugin:http|fetch", { clientConfig: { method: "GET", url, headers: [], data: null } });
       return (await invoke("plugin:http|fetch_send", { rid })).rid;
     };
     (async () => { ${body} })().then(done, (error) => done({ failure: String(error && error.message) }));`,
    args,
  );
}

describe("the binary channel of the desktop window", () => {
  let bodies: PatternedBodyServer;
  beforeAll(async () => {
    bodies = await startPatternedBodyServer();
  });
  afterAll(() => new Promise<void>((resolve) => (bodies ? bodies.server.close(() => resolve()) : resolve())));

  // The fewest reads each body can take: the end has a read of its own, a large body takes several.
  test.each([
    ["0 bytes", 0, 1],
    ["1 byte", 1, 2],
    ["exactly one chunk", CHUNK_BYTES, 2],
    ["many chunks", 4 * CHUNK_BYTES + 12_345, 5],
  ])("reads a body of %s as bytes, whole and in order", async (_case, size, fewestReads) => {
    const read = await inPage<{ length: number; reads: number; intact: boolean; allBytes: boolean }>(
      `const rid = await open(args[0]);
       let length = 0, reads = 0, intact = true, allBytes = true;
       for (;;) {
         const chunk = await read(rid);
         reads += 1;
         allBytes = allBytes && chunk instanceof Uint8Array;
         if (chunk[chunk.length - 1] === 1) break;
         for (let index = 0; intact && index < chunk.length - 1; index += 1) intact = chunk[index] === (length + index) % 251;
         length += chunk.length - 1;
       }
       return { length, reads, intact, allBytes };`,
      [bodies.url(`/bytes/${size}`)],
    );
    expect(read).toMatchObject({ length: size, intact: true, allBytes: true });
    expect(read.reads).toBeGreaterThanOrEqual(fewestReads);
  });

  test("writes a body into the page's own array, which stays the page's to hand to a worker", async () => {
    const outcome = await inPage<{ intact: boolean; transferred: number; left: number }>(
      `const rid = await open(args[0]);
       const into = new Uint8Array(args[1] + 1);
       const chunk = await post("plugin:http|fetch_read_body", { rid }, into);
       // A read hands over what has arrived so far, which under load can be less than the body.
       let intact = chunk.buffer === into.buffer && chunk.length > 1;
       for (let index = 0; intact && index < chunk.length - 1; index += 1) intact = into[index] === index % 251;
       // A buffer whose bytes native code reached is pinned, and the engine refuses to transfer it.
       const moved = structuredClone(into.buffer, { transfer: [into.buffer] });
       return { intact, transferred: moved.byteLength, left: into.buffer.byteLength };`,
      [bodies.url(`/bytes/${CHUNK_BYTES / 2}`), CHUNK_BYTES / 2],
    );
    expect(outcome).toEqual({ intact: true, transferred: CHUNK_BYTES / 2 + 1, left: 0 });
  });

  test("a body cancelled mid-way stops the transfer, and reading it later is refused", async () => {
    const outcome = await inPage<{ first: number; later: string }>(
      `const rid = await open(args[0]);
       const first = (await read(rid)).length;
       await invoke("plugin:http|fetch_cancel_body", { rid });
       const later = await read(rid).then(() => "read", (error) => error.message);
       return { first, later: later.replace(String(rid), "N") };`,
      [bodies.url("/endless")],
    );
    expect(outcome.first).toBeGreaterThan(1);
    expect(outcome.later).toBe("resource id N is invalid");
    await expect(Promise.race([bodies.endlessClosed().then(() => "closed"), new Promise((resolve) => setTimeout(resolve, 10_000, "open"))])).resolves.toBe("closed");
  });

  test("decides every command as the page bridge does: refused keys and bodies it never granted", async () => {
    const refusals = await inPage<string[]>(
      `const refusal = (promise) => promise.then(() => "answered", (error) => error.message);
       return [
         await refusal(post("plugin:fs|write_file", { path: "/tmp/x", data: [] })),
         await refusal(read(424242)),
         await refusal(window.__QUARN_SHELL_BINARY__.post("not json")),
       ];`,
    );
    expect(refusals).toEqual([
      "Command plugin:fs|write_file not allowed by ACL",
      "resource id 424242 is invalid",
      "the bridge message is not JSON",
    ]);
  });

  test("is offered to the top frame only, not to its frames", async () => {
    const seen = await inPage<{ top: string; sameOrigin: string; sandboxed: string }>(
      `const framed = (frame) => new Promise((resolve) => {
         const heard = (event) => { if (event.source === frame.contentWindow) { removeEventListener("message", heard); resolve(String(event.data)); } };
         addEventListener("message", heard);
         document.body.appendChild(frame);
       });
       const script = "<script>parent.postMessage(typeof window.__QUARN_SHELL_BINARY__, '*')</" + "script>";
       const sameOrigin = document.createElement("iframe");
       sameOrigin.srcdoc = script;
       const sandboxed = document.createElement("iframe");
       sandboxed.setAttribute("sandbox", "allow-scripts");
       sandboxed.srcdoc = script;
       return { top: typeof window.__QUARN_SHELL_BINARY__, sameOrigin: await framed(sameOrigin), sandboxed: await framed(sandboxed) };`,
    );
    expect(seen).toEqual({ top: "object", sameOrigin: "undefined", sandboxed: "undefined" });
  });
});
