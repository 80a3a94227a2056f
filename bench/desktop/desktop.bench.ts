/**
 * The desktop benchmarks: what a user waits for in the shipped program, with Chromium and curl
 * measured in the same run, runs alternated. Started by run.sh inside a private D-Bus session and a
 * virtual display. It prints figures and never fails on a missed target; a measured road that fails
 * (an error, a slower road than the one measured, a wait past its time-out) fails the run with the
 * reason once every section has had its turn.
 */
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { test, type Browser, type Page } from "@playwright/test";
import { openTreeInChromium } from "../browser/chromium-large-work";
import { largeJson, startLargeJsonServer } from "../browser/large-json-server";
import { reportLargeWork, runLargeWork, seedLargeWork, type LargeWorkFigures } from "../browser/large-work";
import { LARGE_WORK, startCountingServer } from "../browser/large-work-seed";
import { lastRowProbe, seedLargeWorkspace, sessionReturningTo } from "../browser/large-workspace";
import { emptyNoteProbe, type DrawnProbe } from "../browser/tree-probe";
import { startBackendProxy } from "../../e2e/desktop/backend-proxy";
import { startBackend, type RunningBackend } from "../../e2e/browser/harness/backend-server";
import { freePort } from "../../e2e/browser/harness/free-port";
import { createCollection, createRequest, signUpWithWorkspace, type SeededWorkspace } from "../../e2e/browser/harness/seed";
import { storeSession } from "../../e2e/browser/harness/session";
import { serveSite } from "../../e2e/browser/harness/static-site";
import type { Responsiveness, SendFigures, ViewFigures, ViewMarks } from "./page/send-road";
import type { TreeFigures } from "./page/tree-road";
import { desktopEngine } from "./desktop-large-work";
import { command, valueOf, waitForProbe } from "./probe-channel";
import { launchWithProbe, processTree, resetPeakRss, statusKib, stopLaunched, treeMemory, type Launched, type ProcessMemory } from "./processes";
import { sized } from "../quick-mode";
import { runCount, spread, verdict, type JudgedOn } from "./spread";

/**
 * The back-end address the shipped pages were built with, as scripts/run builds them (the pages'
 * build setting, which Playwright's runner cannot import: it has no import.meta.env).
 */
const pagesBackendUrl = (process.env.VITE_API_BASE_URL?.trim() || "http://127.0.0.1:4000").replace(/\/+$/, "");

const projectRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../..");
const env = process.env;

function requiredFile(name: string): string {
  const value = env[name];
  if (!value || !existsSync(value)) throw new Error(`bench: ${name} does not name a file (${value ?? "unset"})`);
  return value;
}

const SIZES_MB: readonly number[] = sized([1, 10, 50], [1]);
/** The largest answer: its views, its memory and curl beside it are measured. */
const LARGEST_MB = SIZES_MB.at(-1)!;
/** One string of this size on a single line, `["sss…"]`: the tree must not draw it whole. */
const STRING_MB = sized(20, 1);
const ROAD_RUNS = runCount("QUARN_BENCH_RUNS", 3);
const START_RUNS = runCount("QUARN_BENCH_START_RUNS", 5);
const TREE_RUNS = runCount("QUARN_BENCH_TREE_RUNS", 5);
const SETTLE_MS = Number(env.QUARN_BENCH_SETTLE_MS ?? 3_000);
/**
 * "road" (the click road, the reads and their memory), "sidebar" (opening the workspace of 100
 * collections × 20 requests, and an empty one), "start" (start-up and memory after it) and "large"
 * (the large team's roads: a big organisation, a long collection, many collections, large bodies
 * and a large answer saved).
 */
const SECTIONS = new Set((env.QUARN_BENCH_SECTIONS ?? "road,sidebar,start,large").split(","));
const LARGE_RUNS = runCount("QUARN_BENCH_LARGE_RUNS", 3);
/** The longest any single wait may take before the run ends with an error. */
const WAIT_LIMIT_MS = 120_000;
const LAUNCH_LIMIT_MS = 60_000;
/** Per engine; a time is judged on the median run, a longest gap or block on the worst. */
const TARGETS = {
  drawnMs: new Map([
    [10, { desktop: 250, chromium: 500 }],
    [50, { desktop: 800, chromium: 1_200 }],
  ]),
  readGap50Ms: { desktop: 100, chromium: 150 },
  switchGapMs: { desktop: 100, chromium: 100 },
  scrollGapMs: { desktop: 100, chromium: 100 },
  treeDrawnMs: { desktop: 900, chromium: 900 },
  emptyNoteMs: { desktop: 400, chromium: 400 },
  treeBlockMs: { desktop: 100, chromium: 100 },
  stringBlockMs: { desktop: 100, chromium: 100 },
  curlRatio: 10,
  paintRatio: 1.15,
};

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const megabytes = (kib: number) => kib / 1024;

function withDeadline<Value>(promise: Promise<Value>, ms: number, what: string): Promise<Value> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`bench: ${what} took more than ${ms} ms`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

/** curl's time for the whole answer, in ms. */
function curlMs(url: string): Promise<number> {
  return withDeadline(
    new Promise((resolve, reject) => {
      const curl = spawn("curl", ["-s", "-o", "/dev/null", "-w", "%{time_total}", url]);
      let out = "";
      curl.stdout.on("data", (data: Buffer) => (out += data.toString()));
      curl.on("exit", (code) => (code === 0 ? resolve(Number(out) * 1000) : reject(new Error(`curl exited ${code}`))));
    }),
    WAIT_LIMIT_MS,
    "curl",
  );
}

// ---- the click road in the desktop window and in Chromium ----------------------------------------

/** Where the pages' back-end calls go, and the JSON server's address. */
interface Roads {
  proxyUrl: string;
  jsonUrl: string;
}

interface Seeded {
  workspace: SeededWorkspace;
  jsonUrl: (size: number) => string;
}

/** A stored request of the road: its name, and its address as the builder shows it, placeholder and all. */
interface RoadRequest {
  name: string;
  address: string;
}

const jsonRequest = (size: number): RoadRequest => ({ name: `JSON ${size} MB`, address: `{{big}}/json/${size}` });
const STRING_REQUEST: RoadRequest = { name: `Cadena ${STRING_MB} MB`, address: `{{big}}/string/${STRING_MB}` };

async function seedRequests(apiBaseUrl: string, jsonBaseUrl: string): Promise<Seeded> {
  const workspace = await withDeadline(signUpWithWorkspace(apiBaseUrl), WAIT_LIMIT_MS, "signing up");
  const collectionId = await createCollection(workspace, { name: "Banco", variables: { big: jsonBaseUrl } });
  for (const request of [...SIZES_MB.map(jsonRequest), STRING_REQUEST]) await createRequest(workspace, collectionId, { name: request.name, url: request.address });
  return { workspace, jsonUrl: (size) => `${jsonBaseUrl}/json/${size}` };
}

/** The pages' stored session, as their session store writes it. */
function storedSession(workspace: SeededWorkspace): string {
  const { token, user } = workspace.session;
  return JSON.stringify({ state: { token, user, rememberMe: true, lastActiveWorkspaceId: null }, version: 0 });
}

async function openDesktopWorkspace(program: Launched, seeded: Seeded): Promise<boolean> {
  await waitForProbe(program, "the first paint", LAUNCH_LIMIT_MS, (lines) => valueOf(lines, "first_paint_ms") !== undefined);
  await command(program, { kind: "sign-in", storageKey: "quarnhub-auth", storedValue: storedSession(seeded.workspace), path: "app://localhost/workspace" }, WAIT_LIMIT_MS);
  const opened = await command<{ binaryChannel: boolean }>(
    program,
    { kind: "open", workspaceLabel: seeded.workspace.workspaceLabel, collection: "Banco", limitMs: WAIT_LIMIT_MS },
    WAIT_LIMIT_MS + 5_000,
  );
  return opened.binaryChannel;
}

/**
 * Chromium reaches the back end as the desktop window does, through the proxy at the pages' built-in
 * address; the site and the JSON server it reaches direct. Chromium would bypass any proxy for
 * loopback addresses, so that rule is taken away first.
 */
async function chromiumPage(browser: Browser, siteUrl: string, probeScript: string, roads: Roads): Promise<Page> {
  const direct = [siteUrl, roads.jsonUrl].map((url) => new URL(url).host);
  const context = await browser.newContext({ proxy: { server: roads.proxyUrl, bypass: ["<-loopback>", ...direct].join(";") } });
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_LIMIT_MS);
  await page.addInitScript({ path: probeScript });
  return page;
}

/** Opens the road's collection in Chromium's page, from the start screen as in the desktop window. */
async function openChromiumWorkspace(page: Page, siteUrl: string, seeded: Seeded): Promise<Page> {
  await storeSession(page, seeded.workspace.session);
  await page.goto(`${siteUrl}/workspace`);
  await withDeadline(
    page.evaluate(({ label, limitMs }) => window.__quarnBenchRoad!.openCollection(label, "Banco", limitMs), {
      label: seeded.workspace.workspaceLabel,
      limitMs: WAIT_LIMIT_MS,
    }),
    WAIT_LIMIT_MS + 5_000,
    "opening the collection in Chromium",
  );
  return page;
}

/** What shows that each view of the 50 MB answer is drawn: the start of its text; and its end. */
function viewMarks(): ViewMarks {
  const body = largeJson(LARGEST_MB);
  const start = body.subarray(0, 30);
  const hex = [...start.subarray(0, 8)].map((byte) => byte.toString(16).padStart(2, "0")).join(" ");
  return { raw: start.toString("latin1"), hex: `00000000  ${hex}`, base64: start.toString("base64"), end: body.subarray(-30).toString("latin1") };
}

function viewsInChromium(page: Page, marks: ViewMarks): Promise<ViewFigures> {
  return withDeadline(
    page.evaluate(({ marks, limitMs }) => window.__quarnBenchRoad!.switchAndScroll(marks, limitMs), { marks, limitMs: WAIT_LIMIT_MS }),
    WAIT_LIMIT_MS * 2,
    "switching views and scrolling in Chromium",
  );
}

function sendInChromium(page: Page, request: RoadRequest): Promise<SendFigures> {
  return withDeadline(
    page.evaluate(({ request, address, limitMs }) => window.__quarnBenchRoad!.sendUntilPretty(request, address, limitMs), {
      request: request.name,
      address: request.address,
      limitMs: WAIT_LIMIT_MS,
    }),
    WAIT_LIMIT_MS + 5_000,
    `sending ${request.name} in Chromium`,
  );
}

/** Memory of the program while one answer is read and drawn: peak resident growth and PSS afterwards. */
interface RoadMemory {
  shellPeakGrowthKib: number;
  webPeakGrowthKib: number;
  peakTreePssKib: number;
  after: ProcessMemory[];
}

const isWebProcess = (name: string) => name.startsWith("WebKitWebProces");

async function sendInDesktop(program: Launched, request: RoadRequest, watchMemory: boolean): Promise<{ figures: SendFigures; memory: RoadMemory | null }> {
  const pid = program.child.pid!;
  const members = processTree(pid);
  const webPids = treeMemory(pid).filter((entry) => isWebProcess(entry.name)).map((entry) => entry.pid);
  const before = new Map(members.map((member) => [member, statusKib(member, "VmRSS")]));
  if (watchMemory) for (const member of members) resetPeakRss(member);
  let sampling = watchMemory;
  let peakTreePssKib = 0;
  const sampler = (async () => {
    while (sampling) {
      peakTreePssKib = Math.max(peakTreePssKib, treeMemory(pid).reduce((sum, entry) => sum + entry.pssKib, 0));
      await sleep(100);
    }
  })();
  try {
    const figures = await command<SendFigures>(program, { kind: "send", request: request.name, address: request.address, limitMs: WAIT_LIMIT_MS }, WAIT_LIMIT_MS + 5_000);
    if (!watchMemory) return { figures, memory: null };
    const growth = (member: number) => Math.max(0, statusKib(member, "VmHWM") - (before.get(member) ?? 0));
    return {
      figures,
      memory: {
        shellPeakGrowthKib: growth(pid),
        webPeakGrowthKib: Math.max(0, ...webPids.map(growth)),
        peakTreePssKib,
        after: treeMemory(pid),
      },
    };
  } finally {
    sampling = false;
    await sampler;
  }
}

interface RoadFigures {
  desktop: Map<number, SendFigures[]>;
  chromium: Map<number, SendFigures[]>;
  /** The views of the 50 MB answer, once per run. */
  views: { desktop: ViewFigures[]; chromium: ViewFigures[] };
  /** The answer of one long string, once per run. */
  longString: Record<Engine, SendFigures[]>;
  curl50Ms: number[];
  memory: RoadMemory[];
  binaryChannel: boolean;
  floors: { curlMs: number[]; nativeReadMs: number[]; binaryReadsMs: number[]; bridgeReadsMs: number[] };
}

async function measureRoad(program: Launched, chromium: Page, seeded: Seeded, binaryChannel: boolean): Promise<RoadFigures> {
  const figures: RoadFigures = {
    desktop: new Map(SIZES_MB.map((size) => [size, []])),
    chromium: new Map(SIZES_MB.map((size) => [size, []])),
    views: { desktop: [], chromium: [] },
    longString: { desktop: [], chromium: [] },
    curl50Ms: [],
    memory: [],
    binaryChannel,
    floors: { curlMs: [], nativeReadMs: [], binaryReadsMs: [], bridgeReadsMs: [] },
  };
  const marks = viewMarks();
  for (let run = 0; run < ROAD_RUNS; run += 1) {
    for (const size of SIZES_MB) {
      // curl right before the program's read of the same answer, so their ratio compares one moment.
      if (size === LARGEST_MB) figures.curl50Ms.push(await curlMs(seeded.jsonUrl(size)));
      const desktop = await sendInDesktop(program, jsonRequest(size), size === LARGEST_MB);
      figures.desktop.get(size)!.push(desktop.figures);
      if (desktop.memory) figures.memory.push(desktop.memory);
      figures.chromium.get(size)!.push(await sendInChromium(chromium, jsonRequest(size)));
      if (size === LARGEST_MB) {
        figures.views.desktop.push(await command<ViewFigures>(program, { kind: "views", marks, limitMs: WAIT_LIMIT_MS }, WAIT_LIMIT_MS * 2));
        figures.views.chromium.push(await viewsInChromium(chromium, marks));
      }
    }
    figures.longString.desktop.push((await sendInDesktop(program, STRING_REQUEST, false)).figures);
    figures.longString.chromium.push(await sendInChromium(chromium, STRING_REQUEST));
  }
  // Where the time of a native read goes, each alternated with curl.
  const url = seeded.jsonUrl(LARGEST_MB);
  for (let run = 0; run < ROAD_RUNS; run += 1) {
    figures.floors.curlMs.push(await curlMs(url));
    figures.floors.nativeReadMs.push((await command<{ ms: number }>(program, { kind: "native-read", url }, WAIT_LIMIT_MS)).ms);
    if (binaryChannel) {
      figures.floors.binaryReadsMs.push((await command<{ ms: number }>(program, { kind: "chunk-reads", url, road: "binary channel" }, WAIT_LIMIT_MS)).ms);
    }
    figures.floors.bridgeReadsMs.push((await command<{ ms: number }>(program, { kind: "chunk-reads", url, road: "page bridge" }, WAIT_LIMIT_MS)).ms);
  }
  return figures;
}

function describeMemory(processes: readonly ProcessMemory[]): string {
  const total = processes.reduce((sum, entry) => sum + entry.pssKib, 0);
  const parts = processes.filter((entry) => entry.pssKib >= 1024).map((entry) => `${entry.name} ${megabytes(entry.pssKib).toFixed(0)}`);
  return `${megabytes(total).toFixed(0)} MB (${parts.join(", ")})`;
}

type Engine = "desktop" | "chromium";

/** One row, desktop and Chromium side by side, with each engine's verdict where there is a target. */
function row(label: string, values: Record<Engine, number[]>, target: Record<Engine, number> | null, judgedOn: JudgedOn): void {
  const judged = target
    ? `   target ≤ ${target.desktop} / ${target.chromium} ms: desktop ${verdict(values.desktop, target.desktop, judgedOn)}, Chromium ${verdict(values.chromium, target.chromium, judgedOn)}`
    : "";
  console.log(`    ${label.padEnd(28)} desktop ${spread(values.desktop, "ms").padEnd(24)} Chromium ${spread(values.chromium, "ms").padEnd(24)}${judged}`);
}

function reportRoad(figures: RoadFigures, runs: number): void {
  const of = (size: number, pick: (entry: SendFigures) => number) => ({
    desktop: figures.desktop.get(size)!.map(pick),
    chromium: figures.chromium.get(size)!.map(pick),
  });
  const viewsOf = (pick: (entry: ViewFigures) => number) => ({ desktop: figures.views.desktop.map(pick), chromium: figures.views.chromium.map(pick) });
  console.log(`\n(1) click "Enviar" → pretty view drawn (first tree entry and two frames), ${runs} runs, desktop and Chromium alternated`);
  console.log(`    binary channel in the desktop window: ${figures.binaryChannel ? "loaded" : "NOT LOADED (Base64 road)"}`);
  for (const size of SIZES_MB) row(`${String(size).padStart(2)} MB JSON`, of(size, (entry) => entry.drawnMs), TARGETS.drawnMs.get(size) ?? null, "median");
  console.log("    while it is read and drawn, judged on the worst run:");
  for (const size of SIZES_MB) {
    row(`${String(size).padStart(2)} MB longest frame gap`, of(size, (entry) => entry.longestFrameGapMs), size === LARGEST_MB ? TARGETS.readGap50Ms : null, "worst");
    row(`${String(size).padStart(2)} MB longest main-thread block`, of(size, (entry) => entry.longestBlockMs), null, "worst");
  }
  const gap = (entry: Responsiveness) => entry.longestFrameGapMs;
  const block = (entry: Responsiveness) => entry.longestBlockMs;
  console.log(`\n(1b) the ${LARGEST_MB} MB answer's other views, ${runs} runs, judged on the worst run`);
  row("pretty → raw → hex → Base64", viewsOf((entry) => entry.switching.ms), null, "median");
  row("  longest frame gap", viewsOf((entry) => gap(entry.switching)), TARGETS.switchGapMs, "worst");
  row("  longest main-thread block", viewsOf((entry) => block(entry.switching)), null, "worst");
  row("Base64 → preview frame loaded", viewsOf((entry) => entry.previewing.ms), null, "median");
  row("  longest frame gap", viewsOf((entry) => gap(entry.previewing)), TARGETS.switchGapMs, "worst");
  row("  longest main-thread block", viewsOf((entry) => block(entry.previewing)), null, "worst");
  row("raw view, top → body's end drawn", viewsOf((entry) => entry.scrolling.ms), null, "median");
  row("  longest frame gap", viewsOf((entry) => gap(entry.scrolling)), TARGETS.scrollGapMs, "worst");
  row("  longest main-thread block", viewsOf((entry) => block(entry.scrolling)), null, "worst");
  const stringOf = (pick: (entry: SendFigures) => number) => ({ desktop: figures.longString.desktop.map(pick), chromium: figures.longString.chromium.map(pick) });
  console.log(`\n(1c) one string of ${STRING_MB} MB on a single line, ["sss…"]: click "Enviar" → pretty view drawn, ${runs} runs, after the ${LARGEST_MB} MB answer`);
  row("Enviar → pretty drawn", stringOf((entry) => entry.drawnMs), null, "median");
  row("  longest main-thread block", stringOf(block), TARGETS.stringBlockMs, "median");
  row("  longest frame gap", stringOf(gap), null, "worst");

  const fetch50 = figures.desktop.get(LARGEST_MB)!.map((entry) => entry.fetchMs ?? Number.NaN);
  const ratios = fetch50.map((ms, index) => ms / figures.curl50Ms[index]!);
  console.log(`\n(2) ${LARGEST_MB} MB JSON through quarnFetch against curl, runs alternated (curl right before each desktop send)`);
  console.log(`    curl -o /dev/null                     ${spread(figures.curl50Ms, "ms")}`);
  console.log(`    quarnFetch in the window ("Time" badge) ${spread(fetch50, "ms")}`);
  console.log(`    ratio, run by run                     ${spread(ratios, "×", 1)}   target ≤ ${TARGETS.curlRatio} ×: ${verdict(ratios, TARGETS.curlRatio, "median")}`);
  const floors = figures.floors;
  const against = (values: number[]) => `${spread(values, "ms").padEnd(22)} = ${spread(values.map((ms, index) => ms / floors.curlMs[index]!), "× curl", 1)}`;
  console.log(`    where a native read's time goes (the bench page's own reads, no body worker), each alternated with curl (${spread(floors.curlMs, "ms")}):`);
  console.log(`      native transport + arrayBuffer()    ${against(floors.nativeReadMs)}`);
  if (floors.binaryReadsMs.length > 0) console.log(`      the chunks alone, binary channel    ${against(floors.binaryReadsMs)}`);
  console.log(`      the chunks alone, page bridge (Base64) ${against(floors.bridgeReadsMs)}`);

  console.log(`\n(4b) memory while a ${LARGEST_MB} MB answer is read and drawn in the desktop window, ${figures.memory.length} runs`);
  console.log(`    peak resident growth   shell ${spread(figures.memory.map((entry) => megabytes(entry.shellPeakGrowthKib)), "MB")}   web process ${spread(figures.memory.map((entry) => megabytes(entry.webPeakGrowthKib)), "MB")}`);
  console.log(`    peak PSS of the program's processes  ${spread(figures.memory.map((entry) => megabytes(entry.peakTreePssKib)), "MB")} (sampled every 100 ms)`);
  const last = figures.memory.at(-1);
  if (last) console.log(`    PSS once drawn (last run)  ${describeMemory(last.after)}`);
}

// ---- opening the workspace: the sidebar's tree in the desktop window and in Chromium --------------

interface TreeWorkspaces {
  large: SeededWorkspace;
  empty: SeededWorkspace;
}

async function seedTreeWorkspaces(apiBaseUrl: string): Promise<TreeWorkspaces> {
  const large = await withDeadline(signUpWithWorkspace(apiBaseUrl), WAIT_LIMIT_MS, "signing up");
  const empty = await withDeadline(signUpWithWorkspace(apiBaseUrl), WAIT_LIMIT_MS, "signing up");
  await withDeadline(seedLargeWorkspace(large), WAIT_LIMIT_MS * 5, "seeding the large workspace");
  return { large, empty };
}

const SESSION_KEY = "quarnhub-auth";

/** One opening in the desktop window: a page load of /workspace as the workspace's user, watched from its start. */
async function openTreeInDesktop(program: Launched, workspace: SeededWorkspace, probe: DrawnProbe): Promise<TreeFigures> {
  await command(program, { kind: "sign-in", storageKey: SESSION_KEY, storedValue: sessionReturningTo(workspace), path: "app://localhost/workspace", watchTree: probe }, WAIT_LIMIT_MS);
  return command<TreeFigures>(program, { kind: "tree-drawn", limitMs: WAIT_LIMIT_MS }, WAIT_LIMIT_MS + 5_000);
}

interface TreeRoads {
  large: Record<Engine, TreeFigures[]>;
  empty: Record<Engine, TreeFigures[]>;
  /** The machine's one-minute load at each run's start. */
  loads: number[];
}

/**
 * Every opening is a page load in a window that has shown the pages before, in both engines (the
 * desktop window's one web view, one Chromium context): the figures are a returning user's, the
 * first opening of each engine is not counted.
 */
async function measureTreeRoads(program: Launched, chromium: Page, siteUrl: string, workspaces: TreeWorkspaces): Promise<TreeRoads> {
  const roads: TreeRoads = { large: { desktop: [], chromium: [] }, empty: { desktop: [], chromium: [] }, loads: [] };
  await openTreeInDesktop(program, workspaces.large, lastRowProbe);
  await openTreeInChromium(chromium, siteUrl, workspaces.large, lastRowProbe, WAIT_LIMIT_MS);
  for (let run = 0; run < TREE_RUNS; run += 1) {
    roads.loads.push(loadavg()[0]!);
    roads.large.desktop.push(await openTreeInDesktop(program, workspaces.large, lastRowProbe));
    roads.large.chromium.push(await openTreeInChromium(chromium, siteUrl, workspaces.large, lastRowProbe, WAIT_LIMIT_MS));
    roads.empty.desktop.push(await openTreeInDesktop(program, workspaces.empty, emptyNoteProbe));
    roads.empty.chromium.push(await openTreeInChromium(chromium, siteUrl, workspaces.empty, emptyNoteProbe, WAIT_LIMIT_MS));
  }
  return roads;
}

function reportTreeRoads(roads: TreeRoads): void {
  const of = (figures: Record<Engine, TreeFigures[]>, pick: (entry: TreeFigures) => number) => ({
    desktop: figures.desktop.map(pick),
    chromium: figures.chromium.map(pick),
  });
  console.log(`\n(5) opening /workspace, returning to the workspace used last, ${TREE_RUNS} runs, desktop and Chromium alternated`);
  console.log(`    (from the navigation's start; one-minute load at the runs' start ${spread(roads.loads, "", 1).trimEnd()})`);
  row("100 × 20 → last row drawn", of(roads.large, (entry) => entry.drawnMs), TARGETS.treeDrawnMs, "median");
  row("  longest main-thread block", of(roads.large, (entry) => entry.longestBlockMs), TARGETS.treeBlockMs, "worst");
  row("  longest frame gap", of(roads.large, (entry) => entry.longestFrameGapMs), null, "worst");
  row("empty → its note drawn", of(roads.empty, (entry) => entry.drawnMs), TARGETS.emptyNoteMs, "median");
  row("  longest main-thread block", of(roads.empty, (entry) => entry.longestBlockMs), null, "worst");
}

// ---- the large team's roads in the desktop window --------------------------------------------------

interface LargeWorkPlaces {
  backendUrl: string;
  databaseFile: string;
  proxyUrl: string;
  saveFolder: string;
}

/**
 * Every road, run after run, each run in a program started afresh (so its memory is that run's
 * own), each save checked byte for byte and for what it left behind.
 */
async function measureLargeWork(binary: string, probeLibrary: string, probeScript: string, places: LargeWorkPlaces): Promise<void> {
  const answers = await startLargeJsonServer([LARGE_WORK.answerMb]);
  const counting = await startCountingServer();
  try {
    const data = await withDeadline(
      seedLargeWork(places.backendUrl, places.databaseFile, counting.url, `${answers.url}/json/${LARGE_WORK.answerMb}`),
      WAIT_LIMIT_MS * 5,
      "seeding the large work",
    );
    const figures: LargeWorkFigures = new Map();
    const failures: string[] = [];
    for (let run = 0; run < LARGE_RUNS; run += 1) {
      const launched = launchWithProbe(binary, probeLibrary, probeScript, { QUARN_BENCH_HTTP_PROXY: places.proxyUrl });
      const engine = desktopEngine(launched, (workspace, probe) => openTreeInDesktop(launched, workspace, probe));
      try {
        await waitForProbe(launched, "the first paint", LAUNCH_LIMIT_MS, (lines) => valueOf(lines, "first_paint_ms") !== undefined);
        const saved = join(places.saveFolder, `respuesta-${run}.json`);
        failures.push(...(await runLargeWork(engine, data, run, figures, saved)));
        const left = readdirSync(places.saveFolder).filter((name) => name.startsWith(`.${basename(saved)}.`));
        if (left.length > 0) failures.push(`the save of run ${run + 1} left ${left.join(", ")} behind`);
      } finally {
        engine.stop();
        await stopLaunched(launched);
      }
    }
    reportLargeWork("the desktop window", figures, LARGE_RUNS);
    if (failures.length > 0) throw new Error(`${failures.length} road(s) failed:\n${failures.join("\n")}`);
  } finally {
    answers.server.close();
    counting.server.close();
  }
}

// ---- start-up and memory after start --------------------------------------------------------------

interface StartFigures {
  paintMs: number;
  finishedMs: number;
  memory: ProcessMemory[];
}

async function startOnce(binary: string, probeLibrary: string, probeScript: string, extraEnv: Record<string, string> = {}): Promise<StartFigures> {
  const launched = launchWithProbe(binary, probeLibrary, probeScript, extraEnv);
  try {
    const lines = await waitForProbe(launched, `${binary}: the first paint`, LAUNCH_LIMIT_MS, (found) => valueOf(found, "first_paint_ms") !== undefined);
    await sleep(SETTLE_MS);
    return { paintMs: Number(valueOf(lines, "first_paint_ms")), finishedMs: Number(valueOf(lines, "load_finished_ms")), memory: treeMemory(launched.child.pid!) };
  } finally {
    await stopLaunched(launched);
  }
}

const paint = (runs: StartFigures[]) => runs.map((run) => run.paintMs);
const total = (run: StartFigures) => megabytes(run.memory.reduce((sum, entry) => sum + entry.pssKib, 0));

async function startUp(program: string, bare: string, probeLibrary: string, probeScript: string): Promise<void> {
  const programRuns: StartFigures[] = [];
  const bareRuns: StartFigures[] = [];
  for (let run = 0; run < START_RUNS; run += 1) {
    bareRuns.push(await startOnce(bare, probeLibrary, probeScript));
    programRuns.push(await startOnce(program, probeLibrary, probeScript));
  }
  const ratios = programRuns.map((run, index) => run.paintMs / bareRuns[index]!.paintMs);
  console.log(`\n(3) first paint of the landing page against a bare WebKitGTK window, ${START_RUNS} starts each, alternated`);
  console.log(`    main → first paint     program ${spread(paint(programRuns), "ms").padEnd(24)} bare ${spread(paint(bareRuns), "ms")}`);
  console.log(`    main → load finished   program ${spread(programRuns.map((run) => run.finishedMs), "ms").padEnd(24)} bare ${spread(bareRuns.map((run) => run.finishedMs), "ms")}`);
  // The blank page paints within a frame of its load. The program's figure beyond that is what its page
  // does after WebKit reports the load; a page that misses the web view's first rendering update shows
  // here as some 200 ms more.
  const afterLoad = (runs: StartFigures[]) => runs.map((run) => run.paintMs - run.finishedMs);
  console.log(`    load finished → paint  program ${spread(afterLoad(programRuns), "ms").padEnd(24)} bare ${spread(afterLoad(bareRuns), "ms")}`);
  console.log(`    ratio, start by start  ${spread(ratios, "×", 2)}   target ≤ ${TARGETS.paintRatio}: ${verdict(ratios, TARGETS.paintRatio, "median")}`);
  const memoryRatios = programRuns.map((run, index) => total(run) / total(bareRuns[index]!));
  console.log(`\n(4a) memory ${SETTLE_MS / 1000} s after the first paint (PSS of the shell, its web and network processes)`);
  console.log(`    program ${spread(programRuns.map(total), "MB").padEnd(24)} bare ${spread(bareRuns.map(total), "MB")}   ratio ${spread(memoryRatios, "×", 2)}`);
  const web = (run: StartFigures) => megabytes(run.memory.filter((entry) => isWebProcess(entry.name)).reduce((sum, entry) => sum + entry.pssKib, 0));
  console.log(`    web process alone  program ${spread(programRuns.map(web), "MB").padEnd(18)} bare ${spread(bareRuns.map(web), "MB")}`);
  console.log(`    program (last start): ${describeMemory(programRuns.at(-1)!.memory)}`);
  console.log(`    bare (last start):    ${describeMemory(bareRuns.at(-1)!.memory)}`);
}

/** Linux's file system in memory, where a desktop session keeps its runtime folder (/run/user/…). */
const MEMORY_FOLDER = "/dev/shm";

/**
 * What keeping Mesa's shader cache off the disk costs at start. The program as it ships, with the
 * session's runtime folder in memory (its cache there, warm from the start before) and on a disk
 * (no cache at all), against the same program given a warm cache on the disk, as Mesa keeps it for
 * programs that choose nothing (a folder of the user's, which the program keeps).
 */
async function startWithShaderCache(program: string, probeLibrary: string, probeScript: string): Promise<void> {
  if (!existsSync(MEMORY_FOLDER)) throw new Error(`bench: no memory file system at ${MEMORY_FOLDER}`);
  const folders = [mkdtempSync(join(MEMORY_FOLDER, "quarn-bench-runtime-")), mkdtempSync(join(tmpdir(), "quarn-bench-runtime-")), mkdtempSync(join(tmpdir(), "quarn-bench-shaders-"))];
  const [memoryRuntime, diskRuntime, diskCache] = folders as [string, string, string];
  const variants: { label: string; env: Record<string, string>; runs: StartFigures[] }[] = [
    { label: "in memory", env: { XDG_RUNTIME_DIR: memoryRuntime }, runs: [] },
    { label: "none     ", env: { XDG_RUNTIME_DIR: diskRuntime }, runs: [] },
    { label: "on disk  ", env: { XDG_RUNTIME_DIR: diskRuntime, MESA_SHADER_CACHE_DIR: diskCache, MESA_SHADER_CACHE_DISABLE: "false" }, runs: [] },
  ];
  try {
    for (const variant of variants) await startOnce(program, probeLibrary, probeScript, variant.env);
    for (let run = 0; run < START_RUNS; run += 1) {
      for (const variant of variants) variant.runs.push(await startOnce(program, probeLibrary, probeScript, variant.env));
    }
    const onDisk = variants[2]!.runs;
    console.log(`\n(3b) first paint by where Mesa's shader cache is, warmed by one start first, ${START_RUNS} starts each, alternated`);
    for (const { label, runs } of variants) {
      const ratios = runs.map((entry, index) => entry.paintMs / onDisk[index]!.paintMs);
      console.log(`    ${label}  main → first paint ${spread(paint(runs), "ms").padEnd(24)} ÷ on disk ${spread(ratios, "×", 2).padEnd(20)} memory ${spread(runs.map(total), "MB")}`);
    }
  } finally {
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  }
}

// ---- the run --------------------------------------------------------------------------------------

test("desktop benchmarks", async ({ browser }) => {
  test.setTimeout(3_600_000);
  const program = requiredFile("QUARN_DESKTOP_BINARY");
  const bare = requiredFile("QUARN_BENCH_BARE_WINDOW");
  const probeLibrary = requiredFile("QUARN_BENCH_PROBE");
  const probeScript = requiredFile("QUARN_BENCH_PROBE_SCRIPT");
  const siteFolder = env.QUARN_BENCH_SITE ?? join(projectRoot, "out");
  console.log(`desktop benchmarks: program ${program} (its pages call ${pagesBackendUrl}), bare window ${bare}, Chromium ${browser.version()}; min / median / max`);
  // The machine is shared: its load says how far figures of different runs compare.
  const load = () => loadavg().map((value) => value.toFixed(1)).join(" ");
  console.log(`load average at the start: ${load()}`);

  const folder = mkdtempSync(join(tmpdir(), "quarn-bench-data-"));
  const json = await startLargeJsonServer(SIZES_MB, [STRING_MB]);
  const site = await serveSite(siteFolder, await freePort());
  const siteAddress = site.address();
  const siteUrl = `http://127.0.0.1:${typeof siteAddress === "object" && siteAddress ? siteAddress.port : 0}`;
  const failures: string[] = [];
  const failed = (section: string, error: unknown) => {
    const reason = `${section}: ${error instanceof Error ? error.message : String(error)}`;
    console.log(`    FAILED ${reason}`);
    failures.push(reason);
  };
  let backend: RunningBackend | null = null;
  let proxy: Awaited<ReturnType<typeof startBackendProxy>> | null = null;
  try {
    if (SECTIONS.has("road") || SECTIONS.has("sidebar") || SECTIONS.has("large")) {
      // A back end on a free port, reached through a proxy at the address the pages were built with.
      const backendUrl = `http://127.0.0.1:${await freePort()}`;
      backend = await startBackend(projectRoot, Number(new URL(backendUrl).port), join(folder, "backend.sqlite"));
      proxy = await startBackendProxy(pagesBackendUrl, backendUrl);
      const proxyAddress = proxy.address();
      const proxyUrl = `http://127.0.0.1:${typeof proxyAddress === "object" && proxyAddress ? proxyAddress.port : 0}`;
      const roads = { proxyUrl, jsonUrl: json.url };
      /** Runs `work` with the program started for the roads and a Chromium page beside it, and closes both. */
      const besideChromium = async (work: (launched: Launched, chromium: () => Promise<Page>) => Promise<void>) => {
        const launched = launchWithProbe(program, probeLibrary, probeScript, { QUARN_BENCH_HTTP_PROXY: proxyUrl });
        let page: Page | null = null;
        try {
          await work(launched, async () => (page = await chromiumPage(browser, siteUrl, probeScript, roads)));
        } finally {
          await (page as Page | null)?.context().close();
          await stopLaunched(launched);
        }
      };
      if (SECTIONS.has("road")) try {
        const seeded = await seedRequests(backendUrl, json.url);
        await besideChromium(async (launched, chromium) => {
          const binaryChannel = await openDesktopWorkspace(launched, seeded);
          const page = await openChromiumWorkspace(await chromium(), siteUrl, seeded);
          reportRoad(await measureRoad(launched, page, seeded, binaryChannel), ROAD_RUNS);
        });
      } catch (error) {
        failed("the click road and the reads", error);
      }
      if (SECTIONS.has("sidebar")) try {
        const workspaces = await seedTreeWorkspaces(backendUrl);
        await besideChromium(async (launched, chromium) => {
          await waitForProbe(launched, "the first paint", LAUNCH_LIMIT_MS, (lines) => valueOf(lines, "first_paint_ms") !== undefined);
          const page = await chromium();
          await withDeadline(page.goto(`${siteUrl}/`), WAIT_LIMIT_MS, "loading the landing page in Chromium");
          reportTreeRoads(await measureTreeRoads(launched, page, siteUrl, workspaces));
        });
      } catch (error) {
        failed("opening the workspace", error);
      }
      if (SECTIONS.has("large")) try {
        await measureLargeWork(program, probeLibrary, probeScript, { backendUrl, databaseFile: join(folder, "backend.sqlite"), proxyUrl, saveFolder: folder });
      } catch (error) {
        failed("the large team's roads", error);
      }
    }
    if (SECTIONS.has("start")) try {
      await startUp(program, bare, probeLibrary, probeScript);
      await startWithShaderCache(program, probeLibrary, probeScript);
    } catch (error) {
      failed("start-up", error);
    }
  } finally {
    proxy?.closeAllConnections();
    await new Promise((done) => (proxy ? proxy.close(done) : done(null)));
    await backend?.stop();
    await Promise.all([new Promise((done) => json.server.close(done)), new Promise((done) => site.close(done))]);
    rmSync(folder, { recursive: true, force: true });
  }
  console.log(`\nload average at the end: ${load()}`);
  if (existsSync("/.flatpak-info")) failures.push("/.flatpak-info exists: WebKit's sandbox is off, figures are not comparable");
  if (failures.length > 0) throw new Error(`bench: ${failures.length} measured road(s) failed:\n${failures.join("\n")}`);
});
