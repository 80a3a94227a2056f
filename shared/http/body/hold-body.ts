import { BodyChannel } from "./body-channel";
import { answerBodyQuery, type BodyAnswer, type BodyQuery } from "./body-query";
import { BODY_GONE, isBlob, type BodyBytes } from "./body-worker-protocol";
import { bytesOf, DecodedBody, decodeBodyBytes } from "./decoded-body";
import { PAGE_BODY_LIMIT_BYTES, type PageBody, type ResponseBody, type WorkerBody } from "./response-body";

/** How long a starting worker may take to say it runs before the page decodes bodies itself. */
const WORKER_START_LIMIT_MS = 5_000;
const WORKER_LOST = "Se detuvo el proceso que prepara las respuestas grandes: envía la petición de nuevo.";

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

function pageBodyOf(decoded: DecodedBody): PageBody {
  const body: PageBody = { held: "page", text: decoded.text, textLength: decoded.text.length, byteLength: decoded.byteLength };
  decodedPageBodies.set(body, decoded);
  return body;
}

/** A body whose text is already on the page. */
export function pageBody(text: string): PageBody {
  return pageBodyOf(new DecodedBody(text));
}

/**
 * Decodes an answer's body where it costs the page least: a small body on the page, a large one in
 * the body worker, which receives a buffer without a copy (it is detached afterwards) or a blob as a
 * reference, and reads it there.
 */
export async function holdResponseBody(bytes: BodyBytes): Promise<ResponseBody> {
  const size = isBlob(bytes) ? bytes.size : bytes.byteLength;
  if (size > PAGE_BODY_LIMIT_BYTES) {
    const channel = await startBodyWorker();
    if (channel) {
      const id = nextBodyId;
      nextBodyId += 1;
      const sizes = await channel.hold(id, bytes);
      const body: WorkerBody = { held: "worker", id, textLength: sizes.textLength, byteLength: sizes.byteLength };
      workerChannels.set(body, channel);
      releases?.register(body, { channel, id });
      return body;
    }
  }
  return pageBodyOf(decodeBodyBytes(await bytesOf(bytes)));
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
