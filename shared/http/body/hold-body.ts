import { BodyChannel, HandOverRefused } from "./body-channel";
import { answerBodyQuery, type BodyAnswer, type BodyQuery } from "./body-query";
import { BODY_GONE, isBlob, type BodyBytes } from "./body-worker-protocol";
import { bytesOf, DecodedBody, decodeBodyBytes } from "./decoded-body";
import { PAGE_BODY_LIMIT_BYTES, type PageBody, type ResponseBody, type WorkerBody } from "./response-body";

/** How long a starting worker may take to say it runs before the page decodes bodies itself. */
const WORKER_START_LIMIT_MS = 5_000;
const WORKER_LOST = "Se detuvo el proceso que prepara las respuestas grandes: envía la petición de nuevo.";
/** The notes beside an answer that could not take its usual road. */
export const SLOWER_ROAD_NOTES = {
  copied: "Respuesta copiada antes de prepararla aparte: el motor no cedió sus bytes.",
  onPage: "Respuesta preparada en la página: el proceso que prepara las respuestas grandes no está disponible.",
} as const;

let starting: Promise<BodyChannel | null> | null = null;
let nextBodyId = 1;
const decodedPageBodies = new WeakMap<PageBody, DecodedBody>();
const workerChannels = new WeakMap<WorkerBody, BodyChannel>();
const releases =
  typeof FinalizationRegistry === "function"
    ? new FinalizationRegistry<{ channel: BodyChannel; id: number }>(({ channel, id }) => channel.release(id))
    : null;

function spawnBodyWorker(): Promise<BodyChannel | null> {
  let worker: Worker;
  try {
    worker = new Worker(new URL("./body.worker.ts", import.meta.url), { type: "module" });
  } catch {
    return Promise.resolve(null);
  }
  const channel = new BodyChannel(worker);
  return new Promise((resolve) => {
    let started = false;
    const limit = setTimeout(() => {
      worker.terminate();
      resolve(null);
    }, WORKER_START_LIMIT_MS);
    worker.addEventListener("error", () => {
      clearTimeout(limit);
      worker.terminate();
      channel.fail(new Error(WORKER_LOST));
      // A worker that never started stays unavailable; one that stopped later is started anew.
      if (started) starting = null;
      else resolve(null);
    });
    void channel.ready.then(() => {
      started = true;
      clearTimeout(limit);
      resolve(channel);
    });
  });
}

/**
 * Starts the body worker once per document; resolves with null where the page cannot run one (no
 * workers, or a worker that fails to load), and large bodies are then decoded on the page.
 */
export function startBodyWorker(): Promise<BodyChannel | null> {
  if (typeof Worker !== "function") return Promise.resolve(null);
  starting ??= spawnBodyWorker();
  return starting;
}

function pageBodyOf(decoded: DecodedBody, slowerRoad?: string): PageBody {
  const body: PageBody = { held: "page", text: decoded.text, textLength: decoded.textLength, byteLength: decoded.byteLength };
  if (slowerRoad) body.slowerRoad = slowerRoad;
  decodedPageBodies.set(body, decoded);
  return body;
}

/** A body whose text is already on the page. */
export function pageBody(text: string): PageBody {
  return pageBodyOf(new DecodedBody(text));
}

async function heldInWorker(channel: BodyChannel, bytes: BodyBytes, slowerRoad?: string): Promise<WorkerBody> {
  const id = nextBodyId;
  nextBodyId += 1;
  const sizes = await channel.hold(id, bytes);
  const body: WorkerBody = { held: "worker", id, textLength: sizes.textLength, byteLength: sizes.byteLength };
  if (slowerRoad) body.slowerRoad = slowerRoad;
  workerChannels.set(body, channel);
  releases?.register(body, { channel, id });
  return body;
}

/**
 * The worker's road for a large body. Where the engine will not hand a buffer over (it refuses one
 * whose bytes native code has reached), a copy goes instead; where the worker is gone or refuses
 * even that, null, and the page decodes the body itself while it still has the bytes.
 */
async function holdInWorker(channel: BodyChannel, bytes: BodyBytes): Promise<WorkerBody | null> {
  try {
    return await heldInWorker(channel, bytes);
  } catch (failure) {
    // A blob crossed as a reference and is still here; a transferred buffer is gone with the worker.
    if (isBlob(bytes)) return null;
    if (!(failure instanceof HandOverRefused)) throw failure;
  }
  try {
    return await heldInWorker(channel, bytes.slice(0), SLOWER_ROAD_NOTES.copied);
  } catch (failure) {
    if (failure instanceof HandOverRefused) return null;
    throw failure;
  }
}

/**
 * Decodes an answer's body where it costs the page least: a small body on the page, a large one in
 * the body worker, which receives a buffer without a copy (it is detached afterwards) or a blob as a
 * reference, and reads it there. A large body that cannot reach the worker is decoded on the page,
 * and says so.
 */
export async function holdResponseBody(bytes: BodyBytes): Promise<ResponseBody> {
  const size = isBlob(bytes) ? bytes.size : bytes.byteLength;
  if (size <= PAGE_BODY_LIMIT_BYTES) return pageBodyOf(decodeBodyBytes(await bytesOf(bytes)));
  const channel = await startBodyWorker();
  const held = channel ? await holdInWorker(channel, bytes) : null;
  return held ?? pageBodyOf(decodeBodyBytes(await bytesOf(bytes)), SLOWER_ROAD_NOTES.onPage);
}

function decodedOf(body: PageBody): DecodedBody {
  let decoded = decodedPageBodies.get(body);
  if (!decoded) {
    decoded = new DecodedBody(body.text);
    decodedPageBodies.set(body, decoded);
  }
  return decoded;
}

/** The answer for a body on the page, at once. */
export function answerOnPage<Query extends BodyQuery>(body: PageBody, query: Query): BodyAnswer<Query> {
  return answerBodyQuery(decodedOf(body), query);
}

/** The answer from wherever the body is held. */
export function queryBody<Query extends BodyQuery>(body: ResponseBody, query: Query): Promise<BodyAnswer<Query>> {
  if (body.held === "page") return Promise.resolve().then(() => answerOnPage(body, query));
  const channel = workerChannels.get(body);
  return channel ? channel.query(body.id, query) : Promise.reject(new Error(BODY_GONE));
}
