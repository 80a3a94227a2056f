import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Server } from "node:http";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { formatByteSize } from "../../shared/http/byte-size";
import { largeAnswers, rawViewText, sha256Of, startLargeAnswerServer, type LargeAnswer } from "../browser/harness/large-answer-server";
import { answerSaveDialog } from "./desktop-input";
import { chooseBodyView, clickButton, clickButtonAsUser, clipboardSha256, responseAreaShowing, toastAfter } from "./page-actions";
import { startWithCollection, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

/** How long one large answer may take to be read, held and drawn under a loaded machine. */
const DRAWN_WITHIN_MS = 120_000;

const answers = largeAnswers();
let session: WebDriverSession;
let server: Server;
let urlOf: (answer: LargeAnswer) => string;
let saveFolder: string;

beforeAll(async () => {
  ({ server, url: urlOf } = await startLargeAnswerServer(answers));
  saveFolder = mkdtempSync(join(tmpdir(), "quarn-large-answers-"));
  session = await startWithCollection(
    "Grandes",
    answers.map((answer) => ({ name: answer.name, url: urlOf(answer) })),
  );
}, 180_000);

afterAll(async () => {
  await stopProgram(session);
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
  if (saveFolder) rmSync(saveFolder, { recursive: true, force: true });
});

/** The text of the element with this role and label inside the body tab, once it holds `wanted`. */
function labelledShowing(selector: string, wanted: string): Promise<string> {
  return session.waitFor<string>(
    `const found = document.querySelector('[aria-label="Respuesta"] ' + ${JSON.stringify(selector)});
     const text = found ? found.textContent : "";
     return text.includes(${JSON.stringify(wanted)}) ? text : "";`,
    30_000,
  );
}

function hexStart(bytes: Buffer): string {
  return [...bytes.subarray(0, 8)].map((byte) => byte.toString(16).padStart(2, "0")).join(" ");
}

/** Where the window's pictures of the 50 MB answer are kept, for a person to look at. */
const SCREENSHOTS = fileURLToPath(new URL("../../.test-results/desktop-screenshots", import.meta.url));

/** The pretty view, and the raw view scrolled to the end of the whole body, as the window draws them. */
async function keepScreenshots(text: string): Promise<void> {
  mkdirSync(SCREENSHOTS, { recursive: true });
  await chooseBodyView(session, "pretty");
  await labelledShowing('[aria-label="Árbol JSON"]', "0");
  await session.execute(`document.querySelector('[aria-label="Respuesta"] [aria-label="Árbol JSON"]').scrollIntoView({ block: "end" });`);
  writeFileSync(join(SCREENSHOTS, "json-50-pretty.png"), await session.screenshot());
  await chooseBodyView(session, "raw");
  await responseAreaShowing(session, ['[{"id":0']);
  await session.execute(
    `let found = null;
     for (const element of document.querySelectorAll('[aria-label="Respuesta"] *')) {
       const room = element.scrollHeight - element.clientHeight;
       if (room > 0 && (!found || room > found.scrollHeight - found.clientHeight)) found = element;
     }
     if (found) {
       found.scrollTop = found.scrollHeight;
       found.scrollIntoView({ block: "end" });
     }`,
  );
  // The picture is taken once the whole body's last characters are drawn.
  await responseAreaShowing(session, [text.slice(-40)]);
  await new Promise((resolve) => setTimeout(resolve, 500));
  writeFileSync(join(SCREENSHOTS, "json-50-raw-end.png"), await session.screenshot());
}

/**
 * Once a save has begun writing, its temporary file stands beside the target; the page must run a
 * script then, and find the save still under way ("Descargar" busy), not only after it has ended.
 */
async function pageAnswersWhileSaving(target: string): Promise<void> {
  const prefix = `.${basename(target)}.`;
  const deadline = Date.now() + 60_000;
  while (!readdirSync(dirname(target)).some((name) => name.startsWith(prefix))) {
    if (Date.now() > deadline) throw new Error(`no save of ${target} began writing within 60 s`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  const busy = await session.execute<string | null>(
    `const button = [...document.querySelectorAll('[aria-label="Respuesta"] button')].find((found) => found.textContent.includes("Descargar"));
     return button ? button.getAttribute("aria-busy") : null;`,
  );
  expect(busy).toBe("true");
}

describe("large answers in the desktop window", () => {
  test.each(answers.map((answer) => [answer.name, answer] as const))(
    "%s: read, held and drawn in every view, copied and saved byte for byte",
    async (_name, answer) => {
      const text = rawViewText(answer);
      const textBytes = Buffer.from(text);
      await clickButton(session, `GET ${answer.name}`, "Requests");
      await session.waitFor(`return [...document.querySelectorAll("input")].some((input) => input.value === ${JSON.stringify(urlOf(answer))});`);
      await clickButton(session, "Enviar");

      const shown = await responseAreaShowing(session, ["Status 200", `Size ${formatByteSize(textBytes.length)}`, "HTTP nativo (escritorio)"], DRAWN_WITHIN_MS);
      expect(shown).not.toContain("Vía lenta");
      expect(await session.execute<string>(`return [...document.querySelectorAll('[role="alert"]')].map((line) => line.textContent).join("");`)).toBe("");

      await chooseBodyView(session, "pretty");
      if (answer.contentType === "application/json") await labelledShowing('[aria-label="Árbol JSON"]', "0");
      else await responseAreaShowing(session, [text.slice(0, 12)]);
      await chooseBodyView(session, "raw");
      await responseAreaShowing(session, [text.slice(0, 40)]);
      await chooseBodyView(session, "hex");
      await labelledShowing('[aria-label="Volcado hexadecimal"]', `00000000  ${hexStart(textBytes)}`);
      await chooseBodyView(session, "base64");
      await labelledShowing('[aria-label="Base64"]', textBytes.subarray(0, 30).toString("base64"));
      // The frame is given only the document's beginning, and says so.
      await chooseBodyView(session, "preview");
      await session.waitFor(`return Boolean(document.querySelector('[aria-label="Respuesta"] iframe[title="Preview HTML"]'));`, DRAWN_WITHIN_MS);
      await responseAreaShowing(session, ["Vista Preview limitada: se muestran solo los primeros"]);

      // The system clipboard's text ends at its first NUL character, so the binary answer, which has
      // them, is copied in its Base64 view; the JSON answers as they came.
      const copied = answer.contentType === "application/json" ? { view: "raw", text } : { view: "base64", text: textBytes.toString("base64") };
      await chooseBodyView(session, copied.view);
      await responseAreaShowing(session, [copied.text.slice(0, 40)]);
      await toastAfter(session, "Copiado al portapapeles", () => clickButtonAsUser(session, "Copiar respuesta", "Respuesta"));
      expect(await clipboardSha256(session)).toBe(sha256Of(copied.text));
      await chooseBodyView(session, "raw");
      await responseAreaShowing(session, [text.slice(0, 40)]);
      const saved = join(saveFolder, `${answer.path.slice(1)}.txt`);
      await toastAfter(session, "Archivo guardado", async () => {
        await clickButton(session, "Descargar", "Respuesta");
        await answerSaveDialog("Guardar respuesta", saved);
        if (answer.path === "/json-50") await pageAnswersWhileSaving(saved);
      });
      expect(statSync(saved).size).toBe(textBytes.length);
      expect(sha256Of(readFileSync(saved))).toBe(sha256Of(textBytes));
      expect(readdirSync(saveFolder).filter((name) => name.startsWith("."))).toEqual([]);
      if (answer.path === "/json-50") await keepScreenshots(text);
    },
    300_000,
  );
});
