import type { SeededWorkspace } from "../browser/harness/seed";
import { rememberedSessionText } from "../browser/harness/session";
import type { JourneyDriver, Target } from "./driver";

/** The sidebar with the workspace's tree. */
export const TREE = 'nav[aria-label="Navegación del workspace"]';
/** A collection's button that starts a new request in it. */
export const NEW_REQUEST = 'button[title="Crear nuevo request en esta colección"]';

export const button = (name: string, within?: string): Target => ({ css: "button", name, within });
/** The request editor's tab; the answer's own tabs come after it in the page. */
export const editorTab = (name: string): Target => ({ css: '[role="tab"]', name });
/** The n-th text field of this name in the editor's open tab. */
export const rowField = (name: string, nth = 0): Target => ({ css: 'input[aria-label="' + name + '"]', nth });
export const byId = (id: string): Target => ({ css: `#${id}` });
/** The request of this name in the sidebar's tree; its row is named by its method and its name. */
export const requestInTree = (name: string, method = "GET"): Target => ({ css: `${TREE} [aria-label="Requests"] button`, name: `${method} ${name}` });

/**
 * Scrolls the tree a view at a time, from its end back to its top, until the row is drawn: the
 * tree draws only the rows near its view, as a user finds a far row by scrolling to it.
 */
export async function revealInTree(driver: JourneyDriver, row: Target): Promise<void> {
  await driver.waitFor(
    `if (find(args[0])) return true;
     const tree = document.querySelector(args[1]);
     if (tree) {
       const atEnd = tree.scrollTop + tree.clientHeight >= tree.scrollHeight - 1;
       tree.scrollTop = atEnd ? 0 : tree.scrollTop + tree.clientHeight;
     }
     return false;`,
    [row, TREE],
  );
}

/** Opens the workspace from the start screen, then the collection in the sidebar, then the request (of this method) when given. */
export async function openInWorkspace(
  driver: JourneyDriver,
  workspace: SeededWorkspace,
  collection: string,
  request?: string,
  method = "GET",
): Promise<void> {
  await driver.open("/workspace");
  // The start screen shows until a workspace was opened once; after that the page opens it itself.
  const start = button(`Abrir ${workspace.workspaceLabel}`);
  const shown = await driver.waitFor<string>(
    `return find(args[0]) ? "start" : document.querySelector(args[1]) ? "tree" : "";`,
    [start, `${TREE} [aria-label="Colecciones"]`],
  );
  if (shown === "start") await driver.click(start);
  const collectionRow: Target = { css: `${TREE} [aria-label="Colecciones"] button`, name: collection };
  await revealInTree(driver, collectionRow);
  await driver.click(collectionRow);
  if (request === undefined) return;
  await revealInTree(driver, requestInTree(request, method));
  await driver.click(requestInTree(request, method));
  // The title names the request once the editor has loaded it; an edit typed earlier would be overwritten.
  await driver.waitFor("return Boolean(find(args[0]));", [button(`📝 ${request}`)]);
}

/** Signs the window in with a remembered session, then opens the workspace's collection and the request when given. */
export async function signInAndOpen(driver: JourneyDriver, workspace: SeededWorkspace, collection: string, request?: string): Promise<void> {
  await driver.storeAndOpen("quarnhub-auth", rememberedSessionText(workspace.session), "/workspace");
  await openInWorkspace(driver, workspace, collection, request);
}

/** The response area's text once it holds every one of `wanted`. */
export function responseShowing(driver: JourneyDriver, wanted: string[], timeoutMs?: number): Promise<string> {
  return driver.waitFor<string>(
    `const area = document.querySelector('[aria-label="Respuesta"]');
     const text = area ? area.textContent : "";
     return args[0].every((part) => text.includes(part)) ? text : "";`,
    [wanted],
    timeoutMs,
  );
}

/** Waits until a notification with this text shows. */
export function toastShowing(driver: JourneyDriver, text: string, timeoutMs?: number): Promise<boolean> {
  return driver.waitFor<boolean>(
    `return [...document.querySelectorAll("[data-sonner-toast]")].some((toast) => toast.textContent.includes(args[0]));`,
    [text],
    timeoutMs,
  );
}

/** What a send ended in: the answer shown, or the error line's text and its tooltip (the native reason). */
export type SendOutcome = { shown: string } | { failed: string; reason: string | null };

/** Presses "Enviar" and waits until the answer's status badge shows or the error line holds a text. */
export async function sendSettled(driver: JourneyDriver, status = 200): Promise<SendOutcome> {
  await driver.click(button("Enviar"));
  return driver.waitFor<SendOutcome>(
    `const line = [...document.querySelectorAll('[role="alert"]')].find((candidate) => candidate.textContent);
     if (line) return { failed: line.textContent, reason: line.getAttribute("title") };
     const shown = document.querySelector('[aria-label="Respuesta"]')?.textContent ?? "";
     return shown.includes(args[0]) ? { shown } : null;`,
    [`Status ${status}`],
  );
}

/** Presses "Enviar" and waits for the answer's status badge; a text on the error line fails at once. */
export async function send(driver: JourneyDriver, status = 200): Promise<string> {
  const outcome = await sendSettled(driver, status);
  if ("failed" in outcome) throw new Error(`the send failed with "${outcome.failed}"`);
  return outcome.shown;
}

/**
 * Pastes the text that `make(size)` gives into the code editor, as a paste from the clipboard
 * arrives: the page makes the text itself from the function's source, so megabytes need not cross
 * the driver, and the editor gets a paste event carrying it.
 */
export async function pasteIntoEditor(driver: JourneyDriver, editor: Target, make: (size: number) => string, size: number): Promise<void> {
  await driver.click(editor);
  await driver.evaluate(
    `const element = find(args[0]);
     const text = (${make.toString()})(args[1]);
     const data = new DataTransfer();
     data.setData("text/plain", text);
     const paste = new Event("paste", { bubbles: true, cancelable: true });
     Object.defineProperty(paste, "clipboardData", { value: data });
     element.dispatchEvent(paste);`,
    [editor, size],
  );
}
