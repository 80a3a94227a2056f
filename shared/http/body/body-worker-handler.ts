import { answerBodyQuery } from "./body-query";
import { BODY_GONE, type BodyWorkerReply, type BodyWorkerRequest, type HeldBodySizes } from "./body-worker-protocol";
import { bytesOf, decodeBodyBytes, type DecodedBody } from "./decoded-body";

/**
 * Bodies the worker keeps at most, the least recently used going first: the page releases a body
 * once it is collected, which may be late, and each body of tens of megabytes holds several times
 * that once parsed.
 */
export const HELD_BODIES_LIMIT = 2;

function failureText(failure: unknown): string {
  return failure instanceof Error && failure.message ? failure.message : "No se pudo preparar la respuesta.";
}

/** The body worker's side of the protocol: holds decoded bodies by the page's ids and answers queries. */
export function createBodyWorkerHandler(reply: (message: BodyWorkerReply) => void): (request: BodyWorkerRequest) => void {
  const held = new Map<number, DecodedBody>();

  function keep(id: number, body: DecodedBody) {
    held.delete(id);
    held.set(id, body);
    for (const oldest of held.keys()) {
      if (held.size <= HELD_BODIES_LIMIT) break;
      held.delete(oldest);
    }
  }

  async function answer(request: Exclude<BodyWorkerRequest, { op: "release" }>): Promise<unknown> {
    if (request.op === "hold") {
      const body = decodeBodyBytes(await bytesOf(request.bytes));
      keep(request.id, body);
      const sizes: HeldBodySizes = { textLength: body.textLength, byteLength: body.byteLength };
      return sizes;
    }
    const body = held.get(request.id);
    if (!body) throw new Error(BODY_GONE);
    keep(request.id, body);
    return answerBodyQuery(body, request.query);
  }

  return (request) => {
    if (request.op === "release") {
      held.delete(request.id);
      return;
    }
    answer(request).then(
      (value) => reply({ op: "answer", call: request.call, ok: true, value }),
      (failure: unknown) => reply({ op: "answer", call: request.call, ok: false, message: failureText(failure) }),
    );
  };
}

/** The dedicated worker's global scope as this worker uses it; a message port serves in tests. */
export interface BodyWorkerScope {
  postMessage(message: BodyWorkerReply): void;
  onmessage: ((event: MessageEvent<BodyWorkerRequest>) => void) | null;
}

/** Answers the page's requests on the scope and tells the page that the worker runs. */
export function serveBodyWorker(scope: BodyWorkerScope): void {
  const handle = createBodyWorkerHandler((message) => scope.postMessage(message));
  scope.onmessage = (event) => handle(event.data);
  scope.postMessage({ op: "ready" });
}
