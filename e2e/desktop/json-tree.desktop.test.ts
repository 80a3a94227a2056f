import type { Server } from "node:http";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import {
  LONG_STRING_LENGTH,
  NUMBERS_AS_WRITTEN,
  sha256Of,
  startLargeAnswerServer,
  treeAnswers,
  type LargeAnswerServer,
} from "../browser/harness/large-answer-server";
import { clickButton, clickButtonAsUser, clipboardSha256, responseAreaShowing, toastAfter } from "./page-actions";
import { startWithCollection, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

/** How long the long string may take to be read, held and drawn under a loaded machine. */
const DRAWN_WITHIN_MS = 120_000;

const { numbers, longString } = treeAnswers();
let session: WebDriverSession;
let answers: LargeAnswerServer;
let server: Server;

beforeAll(async () => {
  answers = await startLargeAnswerServer([numbers, longString]);
  server = answers.server;
  session = await startWithCollection("Árbol", [
    { name: numbers.name, url: answers.url(numbers) },
    { name: longString.name, url: answers.url(longString) },
    { name: "Sin respuesta", url: answers.heldUrl },
    { name: "Eco", url: answers.url(numbers) },
  ]);
}, 180_000);

afterAll(async () => {
  await stopProgram(session);
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
});

/** Opens the stored request and waits until the builder shows its address. */
async function openRequest(name: string, url: string): Promise<void> {
  await clickButton(session, `GET ${name}`, "Requests");
  await session.waitFor(`return [...document.querySelectorAll("input")].some((input) => input.value === ${JSON.stringify(url)});`);
}

/** The texts of the tree's entries, once it has `count` of them; hard spaces read as spaces. */
function treeEntries(count: number, timeoutMs = 30_000): Promise<string[]> {
  return session.waitFor<string[] | null>(
    `const entries = [...document.querySelectorAll('[aria-label="Respuesta"] [aria-label="Árbol JSON"] ul > li')];
     return entries.length >= ${count} ? entries.map((entry) => entry.textContent.replaceAll("\\u00a0", " ")) : null;`,
    timeoutMs,
  ) as Promise<string[]>;
}

/** The text of the box that shows a value whole, once it holds `wanted`. */
function wholeValueShowing(wanted: string): Promise<string> {
  return session.waitFor<string>(
    `const box = document.querySelector('[aria-label="Árbol JSON"] [aria-label="Valor completo"]');
     const text = box ? box.textContent : "";
     return text.includes(${JSON.stringify(wanted)}) ? text : "";`,
    DRAWN_WITHIN_MS,
  );
}

describe("the JSON tree in the desktop window", () => {
  test("draws numbers as the answer wrote them, and copies the parsed value", async () => {
    await openRequest(numbers.name, answers.url(numbers));
    await clickButton(session, "Enviar");
    expect(await treeEntries(5)).toEqual(NUMBERS_AS_WRITTEN.drawn);
    await toastAfter(session, "Copiado al portapapeles", () => clickButtonAsUser(session, "Copiar respuesta", "Respuesta"));
    expect(await clipboardSha256(session)).toBe(sha256Of(`${JSON.stringify(JSON.parse(NUMBERS_AS_WRITTEN.body), null, 2)}\n`));
  });

  test("draws a string of 20 MB cut, and whole on demand a screen at a time", async () => {
    await openRequest(longString.name, answers.url(longString));
    await clickButton(session, "Enviar");
    await responseAreaShowing(session, ["Status 200"], DRAWN_WITHIN_MS);
    const [entry] = await treeEntries(1, DRAWN_WITHIN_MS);
    expect(entry!.startsWith(`"${"s".repeat(200)}`)).toBe(true);
    expect(entry!.length).toBeLessThan(2_000);

    const characters = new Intl.NumberFormat("es").format(LONG_STRING_LENGTH + 2);
    await clickButton(session, `Ver valor completo (${characters} caracteres)`, "Árbol JSON");
    await wholeValueShowing(`"${"s".repeat(40)}`);
    await session.execute(`const box = document.querySelector('[aria-label="Valor completo"]'); box.scrollTop = box.scrollHeight;`);
    expect((await wholeValueShowing(`${"s".repeat(10)}"`)).length).toBeLessThan(100_000);
  }, 300_000);

  test("notifies a send that fails after another request was opened without showing it under that request", async () => {
    await openRequest("Sin respuesta", answers.heldUrl);
    await clickButton(session, "Enviar");
    await session.waitFor(`return [...document.querySelectorAll("button")].some((button) => button.textContent.trim() === "Enviando…");`);
    await openRequest("Eco", answers.url(numbers));
    answers.dropHeld();
    await session.waitFor(`return Boolean(document.querySelector('[data-sonner-toast][data-type="warning"]'));`);
    await session.waitFor(`return [...document.querySelectorAll("button")].some((button) => button.textContent.trim() === "Enviar" && !button.disabled);`);
    expect(await session.execute<string>(`return [...document.querySelectorAll('[role="alert"]')].map((line) => line.textContent).join("");`)).toBe("");
    await responseAreaShowing(session, ["· sin datos"]);
  });
});
