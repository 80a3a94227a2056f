/**
 * The large team's roads, done inside the page the same way in the desktop window and in Chromium:
 * the organisation page of a big organisation, a collection of tens of thousands of requests, a
 * body of megabytes pasted into the editor and a large answer saved. Each step starts an action
 * as the user would (a click; a paste or a key comes from the bench with the engine's real input)
 * and measures until what it changes is drawn, watching the main thread meanwhile. Every wait ends
 * with an error past its limit; an error line or notification ends it at once.
 */
import { chooseView, watchResponsiveness, type Responsiveness } from "./send-road";

/** One step: from its action until what it changes is drawn (and two more frames). */
export interface StepFigures extends Responsiveness {
  ms: number;
  /** Elements in the document once drawn: what the page holds, not only what it shows. */
  elements: number;
}

const RESPONSE_AREA = '[aria-label="Respuesta"]';
const TREE = 'nav[aria-label="Navegación del workspace"]';

const nextFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

const accessibleName = (element: Element) => (element.getAttribute("aria-label") || element.textContent || "").trim();

/**
 * The notice that an unsaved edit too large for this computer's web storage is not kept there: the
 * edit stays in the editor and is sent as it is, so a large body's road goes on past it.
 */
const NOT_KEPT_LOCALLY = "No se pudieron guardar los cambios locales en este equipo.";

/** Why the page can no longer do what was asked: an error line or an error notification (but the one `tolerated`), or null. */
function shownFailure(tolerated?: string): string | null {
  const errorLine = [...document.querySelectorAll('[role="alert"]')].map((line) => line.textContent ?? "").join(" ").trim();
  if (errorLine) return `the error line says: ${errorLine}`;
  const toast = [...document.querySelectorAll('[data-sonner-toast][data-type="error"]')].find((found) => !tolerated || !found.textContent?.includes(tolerated));
  return toast ? `an error notification says: ${toast.textContent ?? ""}` : null;
}

/** The start of the tree's text, for a failure's message. */
const treeText = () => (document.querySelector(TREE)?.textContent ?? "(no tree)").slice(0, 300) + [...document.querySelectorAll(`${TREE} [aria-expanded]`)].map((b) => b.getAttribute("aria-label") + "=" + b.getAttribute("aria-expanded")).join(",") + " h=" + document.querySelector(TREE)?.clientHeight;

/** Checks on every frame until `found` gives a value; fails naming `what` past the limit or once the page shows an error. */
function untilDrawn<Value>(what: string, limitMs: number, found: () => Value | null | undefined, tolerated?: string): Promise<Value> {
  const started = performance.now();
  return new Promise<Value>((resolve, reject) => {
    const check = () => {
      const failure = shownFailure(tolerated);
      const value = failure ? null : found();
      if (failure) reject(new Error(`bench: ${what}: ${failure}`));
      else if (value !== null && value !== undefined) resolve(value);
      else if (performance.now() - started > limitMs) reject(new Error(`bench: ${what} not drawn within ${limitMs} ms; the tree shows: ${treeText()}`));
      else requestAnimationFrame(check);
    };
    check();
  });
}

/** Does `act` and measures until `drawn` holds, from `startedAt` when given (an event's time), else from the action. */
async function step(
  what: string,
  limitMs: number,
  act: () => void,
  drawn: () => boolean,
  { startedAt, tolerated }: { startedAt?: () => number | null; tolerated?: string } = {},
): Promise<StepFigures> {
  const stop = watchResponsiveness();
  const acted = performance.now();
  try {
    act();
    await untilDrawn(what, limitMs, () => (drawn() ? true : null), tolerated);
    await nextFrames();
  } catch (error) {
    stop();
    throw error;
  }
  const ms = performance.now() - (startedAt?.() ?? acted);
  return { ms, ...stop(), elements: document.getElementsByTagName("*").length };
}

/** Resolves once the page has made no change for `quietMs`: a user acts on a page that has come to rest. */
function settled(limitMs: number, quietMs = 500): Promise<void> {
  return new Promise((resolve, reject) => {
    let timer = setTimeout(done, quietMs);
    const deadline = setTimeout(() => {
      observer.disconnect();
      clearTimeout(timer);
      reject(new Error(`bench: the page did not come to rest within ${limitMs} ms`));
    }, limitMs);
    const observer = new MutationObserver(() => {
      clearTimeout(timer);
      timer = setTimeout(done, quietMs);
    });
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, characterData: true });
    function done() {
      observer.disconnect();
      clearTimeout(deadline);
      resolve();
    }
  });
}

function buttonIn(root: ParentNode | null, name: string): HTMLButtonElement | null {
  if (!root) return null;
  return [...root.querySelectorAll("button")].find((button) => accessibleName(button) === name && !button.disabled) ?? null;
}

/** Waits (untimed) for an enabled button with this accessible name. */
function readyButton(name: string, limitMs: number, scope: () => ParentNode | null = () => document, tolerated?: string): Promise<HTMLButtonElement> {
  return untilDrawn(`the button "${name}"`, limitMs, () => buttonIn(scope(), name), tolerated);
}

/** What scrolls the page around this element: its nearest ancestor that scrolls, or the document. */
function scrollingAncestor(element: Element | null): HTMLElement | null {
  for (let current = element?.parentElement ?? null; current; current = current.parentElement) {
    const overflow = getComputedStyle(current).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && current.scrollHeight > current.clientHeight) return current;
  }
  return element ? (document.scrollingElement as HTMLElement | null) : null;
}

/**
 * Scrolls `scroller` from where it is to its end, one step a frame as a drag of its bar, until it
 * stays at its end (a windowed list grows as it draws) and `arrived` holds.
 */
function scrollToEnd(what: string, limitMs: number, scroller: () => HTMLElement | null, arrived: () => boolean): Promise<StepFigures> {
  const steps = 30;
  let done = 0;
  let start = 0;
  // Found once: looking through a large page on every frame would be the bench's own block.
  let element: HTMLElement | null = null;
  return step(
    what,
    limitMs,
    () => {
      element = scroller();
      start = element?.scrollTop ?? 0;
    },
    () => {
      element ??= scroller();
      if (!element) return false;
      const end = element.scrollHeight - element.clientHeight;
      if (done < steps) {
        done += 1;
        element.scrollTop = start + ((end - start) * done) / steps;
        return false;
      }
      if (element.scrollTop < end - 1) {
        element.scrollTop = end;
        return false;
      }
      return arrived();
    },
  );
}

// ---- the organisation page --------------------------------------------------------------------

const teamGroup = (team: string) => document.querySelector<HTMLElement>(`[role="group"][aria-label="Equipo ${team}"]`);

/** From the organisations page: opens the organisation from the list until the team's box shows a member to tick. */
export async function openOrganization(organization: string, firstTeam: string, limitMs: number): Promise<StepFigures> {
  const entry = await untilDrawn(`the organisation "${organization}" in the list`, limitMs, () => {
    const list = document.querySelector('[aria-label="Tus organizaciones"]');
    return [...(list?.querySelectorAll("button") ?? [])].find((button) => button.textContent?.includes(organization)) ?? null;
  });
  return step(`the team box "Equipo ${firstTeam}" with its members`, limitMs, () => entry.click(), () =>
    Boolean(teamGroup(firstTeam)?.querySelector('input[type="checkbox"]')),
  );
}

/** Scrolls the organisation page to its end, until the last team's box and its "Guardar equipo" are drawn. */
export function scrollOrganizationToEnd(lastTeam: string, limitMs: number): Promise<StepFigures> {
  return scrollToEnd(
    `the end of the organisation page (the box "Equipo ${lastTeam}")`,
    limitMs,
    () => scrollingAncestor(document.querySelector('[role="group"][aria-label^="Equipo "]')),
    () => buttonIn(teamGroup(lastTeam), "Guardar equipo") !== null,
  );
}

/** Ticks the first member not yet ticked that the team's box shows, until the tick is drawn; gives that member's name too. */
export async function tickMember(team: string, limitMs: number): Promise<StepFigures & { member: string }> {
  const box = await untilDrawn(`a member to tick in "Equipo ${team}"`, limitMs, () =>
    [...(teamGroup(team)?.querySelectorAll<HTMLInputElement>('input[type="checkbox"]') ?? [])].find((candidate) => !candidate.checked),
  );
  const member = (box.closest("label")?.textContent ?? "").trim();
  // A windowed list may draw the box anew: the tick is found again by the member's line.
  const ticked = () =>
    [...(teamGroup(team)?.querySelectorAll<HTMLInputElement>('input[type="checkbox"]') ?? [])].some(
      (candidate) => candidate.checked && (candidate.closest("label")?.textContent ?? "").trim() === member,
    );
  return { ...(await step(`the tick of ${member}`, limitMs, () => box.click(), ticked)), member };
}

const toastsWith = (text: string) => [...document.querySelectorAll("[data-sonner-toast]")].filter((toast) => toast.textContent?.includes(text));

/** Clicks "Guardar equipo" in the team's box, until the notification says the team is saved and the button is back. */
export async function saveTeam(team: string, limitMs: number): Promise<StepFigures> {
  const button = await readyButton("Guardar equipo", limitMs, () => teamGroup(team));
  const earlier = new Set(toastsWith("Equipo actualizado"));
  return step(`"Equipo actualizado" after saving "Equipo ${team}"`, limitMs, () => button.click(), () =>
    toastsWith("Equipo actualizado").some((toast) => !earlier.has(toast)) && buttonIn(teamGroup(team), "Guardar equipo") !== null,
  );
}

// ---- a collection of many requests ------------------------------------------------------------

function collectionItem(collection: string): HTMLElement | null {
  const list = document.querySelector(`${TREE} [aria-label="Colecciones"]`);
  return (
    [...(list?.querySelectorAll<HTMLElement>(":scope > li") ?? [])].find((item) =>
      [...item.querySelectorAll(":scope > div button")].some((button) => accessibleName(button) === collection),
    ) ?? null
  );
}

const requestRow = (row: string) => document.querySelector<HTMLButtonElement>(`${TREE} [aria-label="Requests"] button[aria-label="${row}"]`);

/** Collapses the collection when it is open (untimed), then expands it until its first request row is drawn. */
export async function expandCollection(collection: string, firstRow: string, limitMs: number): Promise<StepFigures> {
  await untilDrawn(`the collection "${collection}"`, limitMs, () => collectionItem(collection));
  await settled(limitMs);
  const collapse = buttonIn(collectionItem(collection), "Contraer colección");
  if (collapse) {
    collapse.click();
    await untilDrawn(`"${collection}" collapsed`, limitMs, () => buttonIn(collectionItem(collection), "Expandir colección"));
  }
  const expand = await readyButton("Expandir colección", limitMs, () => collectionItem(collection));
  return step(`the row "${firstRow}"`, limitMs, () => expand.click(), () => requestRow(firstRow) !== null);
}

/** The row of a request of this collection, once drawn, with the collection expanded first when it is not (untimed). */
async function shownRow(collection: string, row: string, limitMs: number): Promise<HTMLButtonElement> {
  await untilDrawn(`the collection "${collection}"`, limitMs, () => collectionItem(collection));
  buttonIn(collectionItem(collection), "Expandir colección")?.click();
  return untilDrawn(`the row "${row}"`, limitMs, () => requestRow(row));
}

/** The name of the last request row that the tree draws. */
function lastRequestRow(): string | null {
  const rows = document.querySelectorAll(`${TREE} [aria-label="Requests"] > li`);
  // A row's first button is the row itself; its arrows and its delete button follow.
  const last = rows[rows.length - 1]?.querySelector("button[aria-label]");
  return last ? accessibleName(last) : null;
}

/** Scrolls the tree to its end until the collection's last row is drawn; gives that row's name too. */
export async function scrollTreeToEnd(limitMs: number): Promise<StepFigures & { lastRow: string }> {
  const figures = await scrollToEnd("the end of the tree", limitMs, () => document.querySelector<HTMLElement>(TREE), () => lastRequestRow() !== null);
  return { ...figures, lastRow: lastRequestRow()! };
}

const titleShowing = (name: string) =>
  [...document.querySelectorAll("button")].some((button) => button.textContent?.trim() === `📝 ${name}`);

/** Opens the request of this row (named "METHOD name") until the builder's title shows its name. */
export async function openRequestRow(row: string, limitMs: number): Promise<StepFigures> {
  const button = await untilDrawn(`the row "${row}"`, limitMs, () => requestRow(row));
  const name = row.slice(row.indexOf(" ") + 1);
  return step(`the builder's title "📝 ${name}"`, limitMs, () => button.click(), () => titleShowing(name));
}

/** Sets a text field's value as typing does, so that the page's own state follows. */
function typeInto(field: HTMLInputElement, text: string): void {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

/** Renames the open request from its title: types the name and presses Enter, until the tree's row shows it and the rename is done. */
export async function renameOpenRequest(method: string, name: string, limitMs: number): Promise<StepFigures> {
  const title = await untilDrawn("the builder's title", limitMs, () =>
    [...document.querySelectorAll("button")].find((button) => button.textContent?.trim().startsWith("📝 ")),
  );
  title.click();
  const field = await untilDrawn('the field "Nombre del request"', limitMs, () => document.querySelector<HTMLInputElement>('input[aria-label="Nombre del request"]'));
  typeInto(field, name);
  await nextFrames();
  return step(
    `the row "${method} ${name}"`,
    limitMs,
    () => field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true, cancelable: true })),
    () => requestRow(`${method} ${name}`) !== null && !document.querySelector('[aria-label="Renombrando"]') && titleShowing(name),
  );
}

/** Moves the row up one place with its arrow, until the row it passed is drawn below it. */
export async function moveRowUp(row: string, limitMs: number): Promise<StepFigures> {
  const item = await untilDrawn(`the row "${row}"`, limitMs, () => requestRow(row)?.closest("li"));
  const above = item.previousElementSibling?.querySelector("button[aria-label]");
  if (!above) throw new Error(`bench: no row above "${row}" to move it past`);
  const passed = accessibleName(above);
  const arrow = await readyButton("Subir request", limitMs, () => requestRow(row)?.closest("li") ?? null);
  return step(`"${passed}" below "${row}"`, limitMs, () => arrow.click(), () => {
    const next = requestRow(row)?.closest("li")?.nextElementSibling?.querySelector("button[aria-label]");
    return next ? accessibleName(next) === passed : false;
  });
}

// ---- a large body in the editor ---------------------------------------------------------------

/** The body editor, found by its label "Contenido" as a user's assistive tool finds it. */
function bodyEditor(): HTMLElement | null {
  const label = [...document.querySelectorAll("label")].find((candidate) => candidate.textContent?.trim() === "Contenido");
  const byFor = label?.htmlFor ? document.getElementById(label.htmlFor) : null;
  if (byFor) return byFor;
  const byLabel = document.querySelector<HTMLElement>('[aria-label="Contenido"]');
  if (byLabel) return byLabel;
  return label?.id ? document.querySelector<HTMLElement>(`[aria-labelledby~="${label.id}"]`) : null;
}

/** What the editor shows: a text area's whole text, or the lines an editor that draws only its view has drawn. */
function editorShows(text: string): boolean {
  const editor = bodyEditor();
  if (!editor) return false;
  if (editor instanceof HTMLTextAreaElement) return editor.value.endsWith(text);
  // Such an editor draws each line as an element of its own: its text holds no line breaks.
  return (editor.textContent ?? "").includes(text.replace(/\n/g, ""));
}

/** Opens the request of this row and focuses its body editor, for the bench's real keys (untimed). */
export async function focusBodyEditor(collection: string, row: string, limitMs: number): Promise<void> {
  (await shownRow(collection, row, limitMs)).click();
  await untilDrawn(`the builder's title for "${row}"`, limitMs, () => (titleShowing(row.slice(row.indexOf(" ") + 1)) ? true : null));
  // The builder's own tab "Body", not the answer's.
  const tab = await untilDrawn('the tab "Body"', limitMs, () =>
    [...document.querySelectorAll<HTMLElement>('[role="tab"]')].find((candidate) => candidate.textContent?.trim() === "Body" && !candidate.closest(RESPONSE_AREA)),
  );
  // The tabs switch on a press of the mouse button, as a user's click starts.
  if (tab.getAttribute("aria-selected") !== "true") tab.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0 }));
  const editor = await untilDrawn('the body editor "Contenido"', limitMs, bodyEditor);
  editor.focus();
  await untilDrawn("the body editor focused", limitMs, () => (editor.contains(document.activeElement) ? true : null));
}

declare global {
  interface Window {
    __quarnBenchInput?: Promise<StepFigures>;
  }
}

/**
 * Watches for the next input event of this kind ("paste", or "keydown" for a key) from the bench's
 * real input, and measures from it until the editor shows `shown` at the body's end.
 */
export function watchInput(kind: "paste" | "keydown", shown: string, limitMs: number): void {
  let eventAt: number | null = null;
  const listener = () => {
    eventAt ??= performance.now();
  };
  document.addEventListener(kind, listener, { capture: true, once: true });
  window.__quarnBenchInput = step(
    `the ${kind === "paste" ? "pasted body" : "typed key"} in the editor`,
    limitMs,
    () => undefined,
    () => eventAt !== null && editorShows(shown),
    { startedAt: () => eventAt, tolerated: NOT_KEPT_LOCALLY },
  ).finally(() => document.removeEventListener(kind, listener, { capture: true }));
  window.__quarnBenchInput.catch(() => undefined);
}

/** The figures of the watched input, once it is drawn. */
export function inputDrawn(): Promise<StepFigures> {
  const watched = window.__quarnBenchInput;
  if (!watched) return Promise.reject(new Error("bench: no input was watched"));
  return watched;
}

/** Clicks "Enviar" until the answer, which tells the bytes the server received, is shown. */
export async function sendUntilAnswered(answerText: string, limitMs: number): Promise<StepFigures> {
  const send = await readyButton("Enviar", limitMs, () => document, NOT_KEPT_LOCALLY);
  const area = () => document.querySelector(RESPONSE_AREA)?.textContent ?? "";
  return step(`the answer "${answerText}"`, limitMs, () => send.click(), () => area().includes(answerText), { tolerated: NOT_KEPT_LOCALLY });
}

// ---- a large answer saved to a file -----------------------------------------------------------

const saveButton = () =>
  [...document.querySelectorAll<HTMLButtonElement>(`${RESPONSE_AREA} button`)].find((button) => button.textContent?.includes("Descargar")) ?? null;

declare global {
  interface Window {
    __quarnBenchSave?: Promise<StepFigures>;
  }
}

/**
 * Opens the request of this row, sends it until its raw view shows `rawStart` (untimed), then
 * clicks "Descargar" and watches until the notification `saved` shows and the button is no longer
 * busy; the bench answers the save dialog meanwhile.
 */
export async function startSave(collection: string, row: string, rawStart: string, saved: string, limitMs: number): Promise<void> {
  (await shownRow(collection, row, limitMs)).click();
  await untilDrawn(`the builder's title for "${row}"`, limitMs, () => (titleShowing(row.slice(row.indexOf(" ") + 1)) ? true : null));
  const send = await readyButton("Enviar", limitMs);
  send.click();
  const area = () => document.querySelector(RESPONSE_AREA)?.textContent ?? "";
  await untilDrawn("the answer's status", limitMs, () => (area().includes("Status 200") ? true : null));
  // "Descargar" saves what the area shows: the answer as it came, in the raw view.
  chooseView("raw");
  await untilDrawn(`the raw view showing "${rawStart}"`, limitMs, () => (area().includes(rawStart) ? true : null));
  const save = await untilDrawn('"Descargar"', limitMs, () => {
    const found = saveButton();
    return found && !found.disabled ? found : null;
  });
  await nextFrames();
  const earlier = new Set(toastsWith(saved));
  window.__quarnBenchSave = step(`the notification "${saved}"`, limitMs, () => save.click(), () => {
    const current = saveButton();
    return toastsWith(saved).some((toast) => !earlier.has(toast)) && current !== null && current.getAttribute("aria-busy") !== "true";
  });
  window.__quarnBenchSave.catch(() => undefined);
}

/** The figures of the save started last, once it has ended. */
export function saveEnded(): Promise<StepFigures> {
  const watched = window.__quarnBenchSave;
  if (!watched) return Promise.reject(new Error("bench: no save was started"));
  return watched;
}

export const largeWorkRoad = {
  openOrganization,
  scrollOrganizationToEnd,
  tickMember,
  saveTeam,
  expandCollection,
  scrollTreeToEnd,
  openRequestRow,
  renameOpenRequest,
  moveRowUp,
  focusBodyEditor,
  watchInput,
  inputDrawn,
  sendUntilAnswered,
  startSave,
  saveEnded,
};

export type LargeWorkRoad = typeof largeWorkRoad;
export type LargeWorkStep = keyof LargeWorkRoad;

/** Carries out one step by its name with its arguments: the one entry both benches call. */
export async function runLargeStep(name: LargeWorkStep, args: readonly unknown[]): Promise<Record<string, unknown>> {
  const run = largeWorkRoad[name] as (...values: readonly unknown[]) => unknown;
  return { ...((await run(...args)) ?? {}) };
}

declare global {
  interface Window {
    __quarnBenchLargeWork?: typeof runLargeStep;
  }
}
