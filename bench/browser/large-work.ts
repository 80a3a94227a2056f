/**
 * The large team's roads as both benches run them, in Chromium and in the desktop window: the
 * engine gives the page's steps, the user's real input and the page loads; this module seeds the
 * data, runs the steps in order, run after run, and prints each step's figures.
 */
import { statSync } from "node:fs";
import { loadavg } from "node:os";
import type { ApiSession } from "../../e2e/browser/harness/session";
import type { SeededWorkspace } from "../../e2e/browser/harness/seed";
import type { LargeWorkStep, StepFigures } from "../desktop/page/large-work-road";
import type { TreeFigures } from "../desktop/page/tree-road";
import { largeJson } from "./large-json-server";
import {
  LARGE_WORK,
  largeBody,
  receivedText,
  seedBodiesAndAnswer,
  seedLongCollection,
  seedManyCollections,
  seedOrganization,
  type SeededBodiesAndAnswer,
  type SeededLongCollection,
  type SeededOrganization,
} from "./large-work-seed";
import { sized } from "../quick-mode";
import { spread, verdict } from "./figures";
import { ERROR_LINE, TREE, type DrawnProbe } from "./tree-probe";

/** A full-size step may take minutes on today's code; past this it fails the run with its reason. */
export const STEP_LIMIT_MS = sized(300_000, 60_000);
const TARGET_BLOCK_MS = 250;
const TARGET_ORGANIZATION_PSS_MB = 1_536;

/** What the roads need of an engine. */
export interface LargeWorkEngine {
  /** "Chromium" or "desktop". */
  name: string;
  /** Loads this path of the pages, signed in as the session's user, returning to the workspace when given (untimed). */
  load(path: string, session: ApiSession, workspaceId: string | null): Promise<void>;
  /** One step of the page's road, by name. */
  step<Result = StepFigures>(name: LargeWorkStep, ...args: unknown[]): Promise<Result>;
  /** Opens /workspace as the user returning to this workspace, watched from the navigation's start until the probe's element is drawn. */
  opening(workspace: SeededWorkspace, probe: DrawnProbe): Promise<TreeFigures>;
  /** Replaces the focused editor's text with this one as the user does: select all, then paste from the clipboard. */
  paste(text: string): Promise<void>;
  /** Types this key into whatever has the focus. */
  key(text: string): Promise<void>;
  /** Answers the save of the answer with this file, until the file is written; gives when its writing began (Date.now), when known. */
  save(path: string): Promise<number | null>;
  /** The program's memory (PSS, MB) when the engine can tell. */
  memoryMb(): number | null;
}

export interface LargeWorkData {
  organization: SeededOrganization;
  longCollection: SeededLongCollection;
  manyCollections: SeededWorkspace;
  bodies: SeededBodiesAndAnswer;
}

/** Seeds every road's data through the back end at `apiBaseUrl`, whose database file is `databaseFile`. */
export async function seedLargeWork(apiBaseUrl: string, databaseFile: string, countUrl: string, answerUrl: string): Promise<LargeWorkData> {
  const started = Date.now();
  const data = {
    organization: await seedOrganization(apiBaseUrl, databaseFile),
    longCollection: await seedLongCollection(apiBaseUrl, databaseFile),
    manyCollections: await seedManyCollections(apiBaseUrl, databaseFile),
    bodies: await seedBodiesAndAnswer(apiBaseUrl, countUrl, answerUrl),
  };
  console.log(`large work seeded in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  return data;
}

/** One measured step of one run: its figures, the one-minute load when it ended, and the memory then. */
interface Measured {
  figures: StepFigures;
  load: number;
  memoryMb: number | null;
}

/** Every step's runs by the step's label, in the order the steps first ran. */
export type LargeWorkFigures = Map<string, Measured[]>;

function recorder(engine: LargeWorkEngine, figures: LargeWorkFigures) {
  return async <Result extends StepFigures>(label: string, measured: Promise<Result>): Promise<Result> => {
    const result = await measured;
    const runs = figures.get(label) ?? [];
    const entry = { figures: result, load: loadavg()[0]!, memoryMb: engine.memoryMb() };
    runs.push(entry);
    figures.set(label, runs);
    // Each step as it ends, so that a long run shows where it is and a failed one what it had done.
    const memory = entry.memoryMb === null ? "" : `, PSS ${entry.memoryMb.toFixed(0)} MB`;
    console.log(`  ${engine.name}: ${label.replace("|", ": ")}: ${result.ms.toFixed(0)} ms, block ${result.longestBlockMs.toFixed(0)} ms${memory}, load ${entry.load.toFixed(1)}`);
    return result;
  };
}

const firstCollectionProbe: DrawnProbe = { selector: `${TREE} button`, text: "Colección 1", atTreeEnd: false, failSelector: ERROR_LINE, tree: TREE };

/**
 * One run of every road, in the engine, adding each step's figures. `run` numbers the run (from 0):
 * names differ from run to run. A road that fails does not keep the others from their turn: each
 * failure is given back with its reason, for the bench to fail with once every road has run.
 */
export async function runLargeWork(engine: LargeWorkEngine, data: LargeWorkData, run: number, figures: LargeWorkFigures, saveTo: string): Promise<string[]> {
  const record = recorder(engine, figures);
  const { organization, longCollection, manyCollections, bodies } = data;
  const shape = LARGE_WORK.organization;
  const failures: string[] = [];
  const road = async (name: string, work: () => Promise<void>) => {
    try {
      await work();
    } catch (error) {
      const reason = `${engine.name}, run ${run + 1}, ${name}: ${error instanceof Error ? error.message : String(error)}`;
      console.log(`  FAILED ${reason}`);
      failures.push(reason);
    }
  };

  const orgLabel = `organisation of ${shape.members} members, ${shape.teams} teams, ${shape.joinRequests} join requests`;
  await road(orgLabel, async () => {
    await engine.load("/organizations", organization.owner.session, null);
    await record(`${orgLabel}|open from the list → first team's box drawn`, engine.step("openOrganization", organization.name, organization.firstTeam, STEP_LIMIT_MS));
    await record(`${orgLabel}|scroll to its end → last team's box drawn`, engine.step("scrollOrganizationToEnd", organization.lastTeam, STEP_LIMIT_MS));
    await record(`${orgLabel}|tick a member in the last team → tick drawn`, engine.step("tickMember", organization.lastTeam, STEP_LIMIT_MS));
    await record(`${orgLabel}|"Guardar equipo" → "Equipo actualizado"`, engine.step("saveTeam", organization.lastTeam, STEP_LIMIT_MS));
  });

  const longLabel = `collection of ${LARGE_WORK.longCollection} requests`;
  await road(longLabel, async () => {
    await engine.load("/workspace", longCollection.workspace.session, longCollection.workspace.workspaceId);
    await record(`${longLabel}|expand → first row drawn`, engine.step("expandCollection", longCollection.collection, longCollection.firstRow, STEP_LIMIT_MS));
    const end = await record(`${longLabel}|scroll the tree to its end → last row drawn`, engine.step<StepFigures & { lastRow: string }>("scrollTreeToEnd", STEP_LIMIT_MS));
    await record(`${longLabel}|open the last request → its title drawn`, engine.step("openRequestRow", end.lastRow, STEP_LIMIT_MS));
    const method = end.lastRow.slice(0, end.lastRow.indexOf(" "));
    const renamed = `Renombrada ${run + 1} ${Date.now().toString(36)}`;
    await record(`${longLabel}|rename it from the title → its row drawn`, engine.step("renameOpenRequest", method, renamed, STEP_LIMIT_MS));
    await record(`${longLabel}|move it up → the row it passed drawn below`, engine.step("moveRowUp", `${method} ${renamed}`, STEP_LIMIT_MS));
  });

  const { collections, requestsPerCollection } = LARGE_WORK.manyCollections;
  const manyLabel = `workspace of ${collections} collections × ${requestsPerCollection} requests`;
  await road(manyLabel, async () => {
    const opened = await engine.opening(manyCollections, firstCollectionProbe);
    await record(`${manyLabel}|open → first row drawn`, Promise.resolve({ ms: opened.drawnMs, ...opened, elements: Number.NaN }));
  });

  for (const bytes of LARGE_WORK.bodyBytes) {
    const body = largeBody(bytes);
    const bodyLabel = `raw body of ${(Buffer.byteLength(body) / 1024 / 1024).toFixed(1)} MiB`;
    await road(bodyLabel, async () => {
      await engine.load("/workspace", bodies.workspace.session, bodies.workspace.workspaceId);
      await engine.step("focusBodyEditor", bodies.collection, bodies.bodyRow, STEP_LIMIT_MS);
      await engine.step("watchInput", "paste", body.slice(-24), STEP_LIMIT_MS);
      await engine.paste(body);
      await record(`${bodyLabel}|paste → its end drawn`, engine.step("inputDrawn"));
      // A space after the closing bracket keeps the body valid JSON, which "Enviar" checks.
      await engine.step("watchInput", "keydown", `${body.slice(-23)} `, STEP_LIMIT_MS);
      await engine.key(" ");
      await record(`${bodyLabel}|one key → drawn`, engine.step("inputDrawn"));
      await record(`${bodyLabel}|"Enviar" → the server's byte count shown`, engine.step("sendUntilAnswered", receivedText(Buffer.byteLength(body) + 1), STEP_LIMIT_MS));
    });
  }

  const saveLabel = `"Descargar" of a ${LARGE_WORK.answerMb} MB answer`;
  await road(saveLabel, async () => {
    await engine.load("/workspace", bodies.workspace.session, bodies.workspace.workspaceId);
    await engine.step("startSave", bodies.collection, bodies.answerRow, '[{"id":0,', engine.name === "desktop" ? "Archivo guardado" : "Descarga iniciada", STEP_LIMIT_MS);
    const began = await engine.save(saveTo);
    const saved = await record(`${saveLabel}|click → saved (a save dialog answered meanwhile)`, engine.step("saveEnded"));
    if (began !== null) await record(`${saveLabel}|write begun (its temporary file there) → saved`, Promise.resolve({ ...saved, ms: Date.now() - began }));
    const [size, expected] = [statSync(saveTo).size, largeJson(LARGE_WORK.answerMb).length];
    if (size !== expected) throw new Error(`bench: the saved answer has ${size} bytes, not ${expected}`);
  });
  return failures;
}

/** Prints each step's figures over the runs, with the load beside them and the verdicts on the targets. */
export function reportLargeWork(engine: string, figures: LargeWorkFigures, runs: number): void {
  const row = (label: string, values: number[], unit = "ms", digits = 0) => `${label} ${spread(values, unit, digits)}`.padEnd(40);
  const lines = [`Large work in ${engine} (${runs} runs, min / median / max; a block is the longest a chain of zero-delay timers stood still):`];
  let section = "";
  for (const [label, measured] of figures) {
    const [heading, stepName] = label.split("|") as [string, string];
    if (heading !== section) lines.push(`  ${(section = heading)}`);
    const of = (pick: (entry: Measured) => number) => measured.map(pick);
    const elements = of((entry) => entry.figures.elements).filter(Number.isFinite);
    const memory = measured.every((entry) => entry.memoryMb !== null) ? row("PSS", of((entry) => entry.memoryMb!), "MB") : "";
    lines.push(
      `    ${stepName}`,
      `      ${row("drawn", of((entry) => entry.figures.ms))}${row("longest block", of((entry) => entry.figures.longestBlockMs))}${row("frame gap", of((entry) => entry.figures.longestFrameGapMs))}`,
      `      ${elements.length > 0 ? row("elements", elements, "") : ""}${memory}${row("load", of((entry) => entry.load), "", 1)}`,
      `      ${verdict("longest block", of((entry) => entry.figures.longestBlockMs), TARGET_BLOCK_MS, "worst run")}`,
    );
  }
  const onOrganization = [...figures].filter(([label]) => label.startsWith("organisation")).flatMap(([, measured]) => measured);
  if (onOrganization.length > 0 && onOrganization.every((entry) => entry.memoryMb !== null)) {
    lines.push(`  ${verdict("PSS on the organisation page", onOrganization.map((entry) => entry.memoryMb!), TARGET_ORGANIZATION_PSS_MB, "worst run", "MB")}`);
  }
  console.log(`\n${lines.join("\n")}`);
}
