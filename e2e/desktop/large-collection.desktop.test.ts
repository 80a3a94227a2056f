import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { callApi } from "../browser/harness/api-client";
import { createCollection, createRequest, createRequests, signUpWithWorkspace, type SeededWorkspace } from "../browser/harness/seed";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

const SIZE = 20_000;
/** What a few screens of rows hold; far fewer than the collection. */
const FEW_ITEMS = 200;
const TREE = 'nav[aria-label="Navegación del workspace"]';

let session: WebDriverSession;
let workspace: SeededWorkspace;
let largeId = "";
let targetId = "";

async function storedNames(collectionId: string): Promise<string[]> {
  const answer = (await callApi(workspace.apiBaseUrl, "GET", `/collections/${collectionId}/requests`, {
    token: workspace.session.token,
    workspaceId: workspace.workspaceId,
  })) as { requests: { name: string; position: number }[] };
  return [...answer.requests].sort((a, b) => a.position - b.position).map((request) => request.name);
}

/** A GET request's row button in the named collection's list, as a selector script's expression. */
const rowButton = (collection: string, name: string) =>
  `([...document.querySelectorAll(${JSON.stringify(`${TREE} ul[aria-label="Colecciones"] > li`)})]
     .find((row) => [...row.querySelectorAll(":scope > div > button")].some((button) => button.textContent.trim() === ${JSON.stringify(collection)}))
     ?.querySelector(${JSON.stringify(`ul[aria-label="Requests"] button[aria-label=${JSON.stringify(`GET ${name}`)}]`)}) ?? null)`;

const treeItems = () => session.execute<number>(`return document.querySelectorAll(${JSON.stringify(`${TREE} li`)}).length;`);

beforeAll(async () => {
  workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  largeId = await createCollection(workspace, { name: "Grande" });
  targetId = await createCollection(workspace, { name: "Destino" });
  await createRequest(workspace, targetId, { name: "Ya estaba", url: "http://127.0.0.1:9/ya" });
  await createRequests(workspace, largeId, SIZE, (index) => ({ name: `Petición ${index + 1}`, url: `http://127.0.0.1:9/${index}` }));
  session = await startProgram();
}, 300_000);

afterAll(async () => {
  await stopProgram(session);
});

describe("a collection of 20,000 requests in the desktop window", () => {
  test("expands, scrolls to its end, opens, renames and moves its last request, drawing a few screens of rows", { timeout: 300_000 }, async () => {
    const names = await storedNames(largeId);
    const first = names[0] as string;
    const last = names.at(-1) as string;
    const stored = workspace.session;
    const envelope = { state: { token: stored.token, user: stored.user, rememberMe: true, lastActiveWorkspaceId: workspace.workspaceId }, version: 0 };
    await session.waitFor("return document.readyState === 'complete';");
    await session.execute(`localStorage.setItem("quarnhub-auth", arguments[0]); location.href = "app://localhost/workspace";`, [JSON.stringify(envelope)]);

    await session.waitFor(`return ${rowButton("Grande", first)} !== null;`, 120_000);
    await session.waitFor(
      `const row = [...document.querySelectorAll('${TREE} button[aria-label="Contraer colección"]')][0]; if (!row) return false; row.click(); return true;`,
    );
    await session.waitFor(`return ${rowButton("Grande", first)} === null;`);
    await session.waitFor(
      `const row = [...document.querySelectorAll('${TREE} button[aria-label="Expandir colección"]')][0]; if (!row) return false; row.click(); return true;`,
    );
    await session.waitFor(`return ${rowButton("Grande", first)} !== null;`, 60_000);
    expect(await treeItems()).toBeLessThan(FEW_ITEMS);

    await session.execute(`const tree = document.querySelector('${TREE}'); tree.scrollTop = tree.scrollHeight;`);
    await session.waitFor(`return ${rowButton("Grande", last)} !== null && ${rowButton("Grande", first)} === null;`, 60_000);
    expect(await treeItems()).toBeLessThan(FEW_ITEMS);

    await session.execute(`${rowButton("Grande", last)}.click();`);
    const titleButton = `[...document.querySelectorAll("main button")].find((button) => button.textContent.trim() === ${JSON.stringify(`📝 ${last}`)}) ?? null`;
    await session.waitFor(`const title = ${titleButton}; if (!title) return false; title.click(); return true;`, 60_000);
    await session.waitFor(
      `const field = document.querySelector('input[aria-label="Nombre del request"]');
       if (!field) return false;
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, "Renombrada");
       field.dispatchEvent(new Event("input", { bubbles: true }));
       field.blur();
       return true;`,
    );
    await session.waitFor(`return ${rowButton("Grande", "Renombrada")} !== null;`, 60_000);
    expect((await storedNames(largeId)).at(-1)).toBe("Renombrada");

    // One place up: the order sent names every request of the collection.
    const beforeLast = (await storedNames(largeId)).at(-2) as string;
    await session.execute(`${rowButton("Grande", "Renombrada")}.closest("li").querySelector('button[aria-label="Subir request"]').click();`);
    await expect.poll(async () => (await storedNames(largeId)).slice(-2), { timeout: 60_000, interval: 500 }).toEqual(["Renombrada", beforeLast]);
    expect(await session.execute<boolean>(`return document.body.innerText.includes("demasiado grande");`)).toBe(false);

    await session.execute(
      `const row = ${rowButton("Grande", "Renombrada")}.closest("li");
       const box = row.getBoundingClientRect();
       row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2, clientX: box.left + 10, clientY: box.top + 10 }));`,
    );
    const entry = (label: string) =>
      `const entry = [...document.querySelectorAll('[role="menu"] [role="menuitem"]')].find((item) => item.textContent.trim() === ${JSON.stringify(label)});
       if (!entry) return false; entry.click(); return true;`;
    await session.waitFor(entry("Mover a…"));
    await session.waitFor(entry("Destino"));
    await session.waitFor(`return ${rowButton("Destino", "Renombrada")} !== null && ${rowButton("Grande", "Renombrada")} === null;`, 60_000);
    expect(await storedNames(targetId)).toEqual(["Ya estaba", "Renombrada"]);
    expect(await storedNames(largeId)).toHaveLength(SIZE - 1);
    expect(await treeItems()).toBeLessThan(FEW_ITEMS);
  });
});
