import type { BodyQuery, BodyAnswer } from "./body-query";
import { isBlob, type BodyBytes, type BodyWorkerReply, type BodyWorkerRequest, type HeldBodySizes } from "./body-worker-protocol";

/** What the channel needs of a worker, or of a message port in tests. */
export interface BodyEndpoint {
  postMessage(message: BodyWorkerRequest, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent<BodyWorkerReply>) => void) | null;
}

/**
 * The engine refused to hand a message over (a buffer it will not transfer, say): nothing reached
 * the worker, and the buffer is still the page's.
 */
export class HandOverRefused extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause), { cause });
    this.name = "HandOverRefused";
  }
}

interface PendingCall {
  resolve(value: unknown): void;
  reject(failure: Error): void;
}

/** The page's side of the body worker's protocol: one promise per call, settled by its answer. */
export class BodyChannel {
  readonly #endpoint: BodyEndpoint;
  readonly #pending = new Map<number, PendingCall>();
  #nextCall = 1;
  #failure: Error | null = null;
  /** Settles when the worker says it has started. */
  readonly ready: Promise<void>;

  constructor(endpoint: BodyEndpoint) {
    this.#endpoint = endpoint;
    let started: () => void = () => undefined;
    this.ready = new Promise((resolve) => (started = resolve));
    endpoint.onmessage = (event) => {
      const reply = event.data;
      if (reply.op === "ready") {
        started();
        return;
      }
      const pending = this.#pending.get(reply.call);
      if (!pending) return;
      this.#pending.delete(reply.call);
      if (reply.ok) pending.resolve(reply.value);
      else pending.reject(new Error(reply.message));
    };
  }

  #call(request: (call: number) => BodyWorkerRequest, transfer: Transferable[] = []): Promise<unknown> {
    if (this.#failure) return Promise.reject(this.#failure);
    const call = this.#nextCall;
    this.#nextCall += 1;
    return new Promise((resolve, reject) => {
      try {
        this.#endpoint.postMessage(request(call), transfer);
      } catch (refusal) {
        reject(new HandOverRefused(refusal));
        return;
      }
      this.#pending.set(call, { resolve, reject });
    });
  }

  /** Hands the body over (a buffer is detached here) and resolves with the decoded text's sizes. */
  hold(id: number, bytes: BodyBytes): Promise<HeldBodySizes> {
    const transfer = isBlob(bytes) ? [] : [bytes];
    return this.#call((call) => ({ op: "hold", call, id, bytes }), transfer) as Promise<HeldBodySizes>;
  }

  query<Query extends BodyQuery>(id: number, query: Query): Promise<BodyAnswer<Query>> {
    return this.#call((call) => ({ op: "query", call, id, query })) as Promise<BodyAnswer<Query>>;
  }

  release(id: number): void {
    if (!this.#failure) this.#endpoint.postMessage({ op: "release", id }, []);
  }

  /** The worker has gone: every open call and every later one fails with this error. */
  fail(failure: Error): void {
    this.#failure = failure;
    for (const pending of this.#pending.values()) pending.reject(failure);
    this.#pending.clear();
  }
}
