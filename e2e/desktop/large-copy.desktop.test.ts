import type { Server } from "node:http";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { formatByteSize } from "../../shared/http/byte-size";
import { jsonOfAbout, sha256Of, startLargeAnswerServer, type LargeAnswer } from "../browser/harness/large-answer-server";
import { catchReaderMidRead, readClipboardWith, type ClipboardReader, type Misbehaviour } from "./clipboard-readers";
import { chooseBodyView, clickButton, clickButtonAsUser, responseAreaShowing, toastAfter } from "./page-actions";
import { startWithCollection, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

const MB = 1000 * 1000;

/** Answers large enough that other programs take them in increments. */
const small: LargeAnswer = { name: "JSON de 2 MB", path: "/json-2", contentType: "application/json", bytes: jsonOfAbout(2 * MB) };
const large: LargeAnswer = { name: "JSON de 20 MB", path: "/json-20", contentType: "application/json", bytes: jsonOfAbout(20 * MB) };
const answers = [small, large];

/** How long an outside reader may take for a copy: a reader that waits on the window fails instead. */
const READ_WITHIN_MS = 60_000;
/** How long the window may take to answer a script call while or after another program misbehaves. */
const ANSWER_WITHIN_MS = 10_000;

let session: WebDriverSession;
let server: Server;
let urlOf: (answer: LargeAnswer) => string;

beforeAll(async () => {
  ({ server, url: urlOf } = await startLargeAnswerServer(answers));
  session = await startWithCollection(
    "Copias",
    answers.map((answer) => ({ name: answer.name, url: urlOf(answer) })),
  );
}, 180_000);

afterAll(async () => {
  await stopProgram(session);
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
});

/** Sends the answer's request and copies its raw view with "Copiar respuesta", clicked with the real mouse. */
async function copyAnswer(answer: LargeAnswer): Promise<string> {
  const text = new TextDecoder().decode(answer.bytes);
  await clickButton(session, `GET ${answer.name}`, "Requests");
  await session.waitFor(`return [...document.querySelectorAll("input")].some((input) => input.value === ${JSON.stringify(urlOf(answer))});`);
  await clickButton(session, "Enviar");
  await responseAreaShowing(session, ["Status 200", `Size ${formatByteSize(answer.bytes.length)}`], 120_000);
  await chooseBodyView(session, "raw");
  await responseAreaShowing(session, [text.slice(0, 40)]);
  await toastAfter(session, "Copiado al portapapeles", () => clickButtonAsUser(session, "Copiar respuesta", "Respuesta"));
  return sha256Of(text);
}

/** Fails unless the window's main loop still runs a script call from the driver in time. */
async function expectWindowAnswers(): Promise<void> {
  const late = new Promise<string>((resolve) => setTimeout(() => resolve("no answer"), ANSWER_WITHIN_MS));
  expect(await Promise.race([session.execute<string>("return document.title;"), late])).toBe("Quarn Hub");
}

const readers: ClipboardReader[] = ["xclip", "xsel"];

describe("a large copy read by other programs", () => {
  test.each(answers.map((answer) => [answer.name, answer] as const))(
    "%s: xclip and xsel read it whole and the window answers after each",
    async (_name, answer) => {
      const copied = await copyAnswer(answer);
      for (const reader of readers) {
        const read = await readClipboardWith(reader, READ_WITHIN_MS);
        expect({ reader, bytes: read.bytes, sha256: read.sha256 }).toEqual({ reader, bytes: answer.bytes.length, sha256: copied });
        await expectWindowAnswers();
      }
    },
    300_000,
  );

  test.each<[ClipboardReader, Misbehaviour]>([
    ["xclip", "stops reading"],
    ["xsel", "stops reading"],
    ["xclip", "is killed"],
    ["xsel", "is killed"],
  ])("a %s reader that %s mid-read leaves the window answering, and a later read gets the whole copy", async (reader, misbehaviour) => {
    const copied = await copyAnswer(large);
    const caught = await catchReaderMidRead(reader, misbehaviour, 8 * MB, READ_WITHIN_MS);
    try {
      expect(caught.caughtMidRead).toBe(true);
      await expectWindowAnswers();
      for (const later of readers) {
        expect((await readClipboardWith(later, READ_WITHIN_MS)).sha256).toBe(copied);
        await expectWindowAnswers();
      }
    } finally {
      caught.kill();
    }
    await expectWindowAnswers();
  }, 300_000);
});
