import { readFileSync, statSync } from "node:fs";
import type { Server } from "node:http";
import type { Page } from "@playwright/test";
import { formatByteSize } from "../../shared/http/byte-size";
import { apiBaseUrl, expect, test } from "./fixtures";
import { largeAnswers, rawViewText, sha256Of, startLargeAnswerServer, type LargeAnswer } from "./harness/large-answer-server";
import { createCollection, createRequest, openRequestInWorkspace, signUpWithWorkspace } from "./harness/seed";

/** How long one large answer may take to be read, held and drawn under a loaded machine. */
const DRAWN_WITHIN_MS = 120_000;

const answers = largeAnswers();
let server: Server;
let urlOf: (answer: LargeAnswer) => string;

test.beforeAll(async () => {
  ({ server, url: urlOf } = await startLargeAnswerServer(answers));
});

test.afterAll(() => new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve())));

const responseArea = (page: Page) => page.getByRole("region", { name: "Respuesta" });

/** The SHA-256 of the clipboard's text, worked out in the page: the text may be tens of megabytes. */
function clipboardSha256(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const bytes = new TextEncoder().encode(await navigator.clipboard.readText());
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
  });
}

for (const answer of answers) {
  test(`${answer.name}: read, held and drawn in every view, copied and downloaded byte for byte`, async ({ page, context }) => {
    test.setTimeout(300_000);
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    const text = rawViewText(answer);
    const textBytes = Buffer.from(text);
    const workspace = await signUpWithWorkspace(apiBaseUrl());
    const collectionId = await createCollection(workspace, { name: "Grandes" });
    await createRequest(workspace, collectionId, { name: answer.name, method: "GET", url: urlOf(answer) });
    await openRequestInWorkspace(page, workspace, "Grandes", answer.name);

    const area = responseArea(page);
    await page.getByRole("button", { name: "Enviar" }).click();
    await expect(area.getByText("Status 200")).toBeVisible({ timeout: DRAWN_WITHIN_MS });
    await expect(area.getByText(`Size ${formatByteSize(textBytes.length)}`)).toBeVisible();
    await expect(area.getByText("fetch", { exact: true })).toBeVisible();
    await expect(area.getByText("Vía lenta")).toHaveCount(0);
    await expect(page.getByRole("alert")).toHaveCount(0);

    const view = area.getByLabel("Vista");
    if (answer.contentType === "application/json") {
      await expect(area.getByRole("list", { name: "Árbol JSON" })).toContainText("0", { timeout: DRAWN_WITHIN_MS });
    } else {
      await expect(area).toContainText(text.slice(0, 12), { timeout: DRAWN_WITHIN_MS });
    }
    await view.selectOption("raw");
    await expect(area).toContainText(text.slice(0, 40), { timeout: DRAWN_WITHIN_MS });
    await view.selectOption("hex");
    const hexStart = [...textBytes.subarray(0, 8)].map((byte) => byte.toString(16).padStart(2, "0")).join(" ");
    await expect(area.getByRole("region", { name: "Volcado hexadecimal" })).toContainText(`00000000  ${hexStart}`, { timeout: DRAWN_WITHIN_MS });
    await view.selectOption("base64");
    await expect(area.getByRole("region", { name: "Base64" })).toContainText(textBytes.subarray(0, 30).toString("base64"), {
      timeout: DRAWN_WITHIN_MS,
    });
    await view.selectOption("preview");
    await expect(area.locator('iframe[title="Preview HTML"]')).toHaveCount(1, { timeout: DRAWN_WITHIN_MS });
    await expect(area.getByText(/^Vista Preview limitada: se muestran solo los primeros/)).toBeVisible();

    await view.selectOption("raw");
    await expect(area).toContainText(text.slice(0, 40), { timeout: DRAWN_WITHIN_MS });
    await area.getByRole("button", { name: "Copiar respuesta" }).click();
    await expect(page.getByText("Copiado al portapapeles")).toBeVisible({ timeout: DRAWN_WITHIN_MS });
    expect(await clipboardSha256(page)).toBe(sha256Of(textBytes));

    const download = page.waitForEvent("download", { timeout: DRAWN_WITHIN_MS });
    await area.getByRole("button", { name: "Descargar" }).click();
    const saved = await (await download).path();
    expect(statSync(saved).size).toBe(textBytes.length);
    expect(sha256Of(readFileSync(saved))).toBe(sha256Of(textBytes));
    await expect(page.getByText("Descarga iniciada")).toBeVisible();
  });
}
