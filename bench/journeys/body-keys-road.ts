import { createCollection, createRequest } from "../../e2e/browser/harness/seed";
import type { JourneyDriver } from "../../e2e/journeys/driver";
import { LARGE_BODY_BYTES } from "../../e2e/journeys/large-body";
import { byId, editorTab, NEW_REQUEST, openInWorkspace, TREE } from "../../e2e/journeys/steps";
import type { SuiteContext } from "../../e2e/journeys/suite";
import { spread } from "../browser/figures";
import { sized } from "../quick-mode";

/*
 * A key in a large raw body, measured the same way in Chromium (bench/browser/body-keys.bench.ts)
 * and in the desktop window (body-keys.desktop.bench.ts): the body is pasted into a new draft or
 * stored with a request that is then opened, the caret goes to its end, and each of a few Enter
 * keys is followed by the longest gap between animation frames (and, in Chromium, the longest long
 * task) until the page has settled, with the time spent meanwhile in the whole-text primitives.
 */

/**
 * The body's sizes: 10 kB for the window's own floor, 6 MB, and 10 MiB (for a stored request,
 * about what its limit leaves once the body is quoted in the request's JSON).
 */
const ALL_BODY_SIZES = [
  { label: "10 kB", bytes: (_holder: Holder, _subtype: Subtype) => 10_000 },
  { label: "6 MB", bytes: (_holder: Holder, _subtype: Subtype) => 6_000_000 },
  { label: "10 MiB", bytes: (holder: Holder, subtype: Subtype) => (holder === "draft" ? LARGE_BODY_BYTES : subtype === "text" ? LARGE_BODY_BYTES - 640 * 1024 : 9_200_000) },
];
/** Every size, or in quick mode the smallest only. */
export const BODY_SIZES = sized(ALL_BODY_SIZES, ALL_BODY_SIZES.slice(0, 1));
export type Subtype = "text" | "json";
export type Holder = "draft" | "stored request";

/** The text of a body: numbered lines, or one JSON array of records. Self-contained: the page makes it from this source. */
export function benchBodyText(bytes: number, subtype: string): string {
  const line = (index: number) => `línea ${String(index).padStart(7, "0")}: cuerpo grande, añadido con € y {llaves}`;
  // A JSON body as APIs take them: objects with numbers, flags and lists, one per line.
  const record = (index: number) => JSON.stringify({ id: index, nombre: line(index), activo: index % 2 === 0, precio: index / 8, etiquetas: ["a", "b"] });
  const parts: string[] = [];
  let size = subtype === "json" ? 2 : 0;
  for (let index = 0; ; index += 1) {
    const part = subtype === "json" ? `${index === 0 ? "" : ",\n"}${record(index)}` : `${line(index)}\n`;
    const partBytes = new TextEncoder().encode(part).length;
    if (size + partBytes > bytes) break;
    parts.push(part);
    size += partBytes;
  }
  return subtype === "json" ? `[${parts.join("")}]` : parts.join("");
}

const EDITOR = byId("rb-raw-body");
const COLLECTION = "cuerpos grandes";
const SETTLE_MS = sized(3000, 500);
const KEYS = sized(3, 1);

// The page keeps the longest gap between animation frames (both engines) and the longest long task (Chromium).
const START_PROBE = `
const probe = { gap: 0, task: 0, last: performance.now(), on: true };
window.__keyProbe = probe;
const frame = (time) => { probe.gap = Math.max(probe.gap, time - probe.last); probe.last = time; if (probe.on) requestAnimationFrame(frame); };
requestAnimationFrame(frame);
if (typeof PerformanceObserver !== "undefined" && PerformanceObserver.supportedEntryTypes.includes("longtask")) {
  probe.observer = new PerformanceObserver((list) => { for (const entry of list.getEntries()) probe.task = Math.max(probe.task, entry.duration); });
  probe.observer.observe({ type: "longtask" });
}
// Where the time goes: the whole-text primitives a key may run, summed while the probe is on.
probe.spent = {};
const wrap = (owner, name, label) => {
  const original = owner[name];
  if (original.__probed) return;
  const wrapped = function (...values) {
    const started = performance.now();
    try { return original.apply(this, values); } finally {
      const probe = window.__keyProbe;
      if (probe && probe.on) probe.spent[label] = (probe.spent[label] ?? 0) + performance.now() - started;
    }
  };
  wrapped.__probed = true;
  owner[name] = wrapped;
};
wrap(JSON, "parse", "JSON.parse");
wrap(JSON, "stringify", "JSON.stringify");
wrap(Storage.prototype, "setItem", "setItem");
await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
return true;`;
const STOP_PROBE = `
const probe = window.__keyProbe;
probe.on = false;
probe.observer?.disconnect();
return { gap: probe.gap, task: probe.task, spent: Object.entries(probe.spent).map(([name, ms]) => name + " " + Math.round(ms)).join(", ") };`;

export interface KeyFigures {
  gap: number;
  task: number;
  spent: string;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The longest frame gap and long task from just before one key in the body editor until the page has settled. */
async function measureKey(driver: JourneyDriver): Promise<KeyFigures> {
  await driver.evaluate(START_PROBE);
  await driver.press("Enter");
  await pause(SETTLE_MS);
  return driver.evaluate(STOP_PROBE);
}

let seeded: Promise<string> | undefined;

/** Puts a body of this size and subtype in a draft or in a stored request, then gives each key's blocks. */
export async function measureBodyKeys(context: SuiteContext, holder: Holder, subtype: Subtype, bytes: number, index: number): Promise<KeyFigures[]> {
  const { driver, workspace } = context;
  seeded ??= createCollection(workspace, { name: COLLECTION });
  const collectionId = await seeded;
  const make = `(${benchBodyText.toString()})`;
  if (holder === "stored request") {
    const name = `cuerpo-${index}`;
    const content = new Function(`return ${make}(${bytes}, ${JSON.stringify(subtype)});`)() as string;
    await createRequest(workspace, collectionId, { name, method: "POST", url: `${context.echo.url}/respond/200`, body: { mode: "raw", content, meta: { rawSubtype: subtype } } });
    await openInWorkspace(driver, workspace, COLLECTION, name, "POST");
    await driver.click(editorTab("Body"));
  } else {
    await openInWorkspace(driver, workspace, COLLECTION);
    await driver.click({ css: `${TREE} ${NEW_REQUEST}` });
    await driver.click(editorTab("Body"));
    await driver.select(byId("rb-body-mode"), "raw");
    await driver.select(byId("rb-raw-subtype"), subtype);
    await driver.click(EDITOR);
    // As a paste from the clipboard arrives; the page makes the text itself.
    await driver.evaluate(
      `const data = new DataTransfer();
       data.setData("text/plain", ${make}(args[1], args[2]));
       const paste = new Event("paste", { bubbles: true, cancelable: true });
       Object.defineProperty(paste, "clipboardData", { value: data });
       find(args[0]).dispatchEvent(paste);`,
      [EDITOR, bytes, subtype],
    );
  }
  await driver.waitFor(`return (find(args[0])?.querySelectorAll(".cm-line").length ?? 0) > 5;`, [EDITOR]);
  await driver.press("Control+End", EDITOR);
  await pause(SETTLE_MS);
  const keys: KeyFigures[] = [];
  for (let key = 0; key < KEYS; key += 1) keys.push(await measureKey(driver));
  return keys;
}

/** One line of figures: min / median / max over the keys, and where the time of each key went. */
function keyLine(engine: string, holder: Holder, subtype: Subtype, size: string, keys: KeyFigures[]): string {
  const tasks = engine === "chromium" ? `, longest task ${spread(keys.map((key) => key.task))}` : "";
  return `${engine} ${holder}, ${subtype}, ${size}: longest frame gap ${spread(keys.map((key) => key.gap))}${tasks}; per key ${keys.map((key) => key.spent || "-").join(" | ")}`;
}

const listed = <T extends string>(names: string | undefined, all: T[]): T[] => (names ? (names.split(",") as T[]) : all);

/**
 * Every case in turn, one line each: QUARN_BENCH_HOLDERS ("draft", "stored request") and
 * QUARN_BENCH_SUBTYPES ("text", "json"), comma-separated, keep only some.
 */
export async function runBodyKeys(context: SuiteContext, engine: string): Promise<void> {
  let index = 0;
  for (const holder of listed<Holder>(process.env.QUARN_BENCH_HOLDERS, ["draft", "stored request"]))
    for (const subtype of listed<Subtype>(process.env.QUARN_BENCH_SUBTYPES, ["text", "json"]))
      for (const size of BODY_SIZES) {
        const keys = await measureBodyKeys(context, holder, subtype, size.bytes(holder, subtype), index++);
        console.log(keyLine(engine, holder, subtype, size.label, keys));
      }
}
