import { serveBodyWorker, type BodyWorkerScope } from "@/shared/http/body/body-worker-handler";

/**
 * Stands in for the body worker where there are no workers (jsdom): the real handler answers at the
 * other end of a message channel, so messages are cloned and buffers transferred as between threads.
 */
export class ChannelWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  readonly #port: MessagePort;

  constructor() {
    const { port1, port2 } = new MessageChannel();
    serveBodyWorker(port2 as unknown as BodyWorkerScope);
    this.#port = port1;
    port1.onmessage = (event) => this.onmessage?.(event);
  }

  postMessage(message: unknown, transfer: Transferable[]) {
    this.#port.postMessage(message, transfer);
  }

  addEventListener() {}

  terminate() {
    this.#port.close();
  }
}
