import { invoke, invokeForBytes } from "@/shared/bridge/invoke";
import { announcedBodyLength, NativeBodyBuffer } from "./native-body-buffer";
import { withJoinedBodyReads } from "./native-body-reads";
import { readNativeChunk, readNativeHead, type NativeResponseHead } from "./native-head";
import type { Transport } from "./send-types";

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/** The caller's headers, then what the request object adds (the body's content type). */
function bridgeHeaders(callerHeaders: Headers, request: Request): [string, string][] {
  const pairs: [string, string][] = [...callerHeaders];
  for (const [name, value] of request.headers) {
    if (!callerHeaders.has(name)) pairs.push([name, value]);
  }
  return pairs;
}

/**
 * The body's chunks as the native client hands them over, as bytes over the binary channel where
 * the program has it, into one buffer when the body's length is announced. A pull reads until it
 * has bytes or the end: a pull that enqueues nothing is not called again, which would leave the
 * reader waiting.
 */
function bodyStream(rid: number, announcedLength: number | null): ReadableStream<Uint8Array> {
  let cancelled = false;
  let buffer: NativeBodyBuffer | null = null;
  return new ReadableStream<Uint8Array>({
    async pull(controller) {
      // Made on the first read, so that a body nobody reads costs nothing.
      if (announcedLength !== null) buffer ??= new NativeBodyBuffer(announcedLength);
      for (;;) {
        let chunk: { bytes: Uint8Array; done: boolean };
        try {
          chunk = readNativeChunk(await invokeForBytes("plugin:http|fetch_read_body", { rid }, buffer?.room()));
        } catch (error) {
          if (cancelled) return;
          await invoke("plugin:http|fetch_cancel_body", { rid }).catch(() => undefined);
          controller.error(error);
          return;
        }
        if (cancelled) return;
        if (chunk.done) {
          controller.close();
          return;
        }
        if (chunk.bytes.length > 0) {
          controller.enqueue(buffer ? buffer.place(chunk.bytes) : chunk.bytes);
          return;
        }
      }
    },
    async cancel() {
      cancelled = true;
      await invoke("plugin:http|fetch_cancel_body", { rid });
    },
  });
}

/**
 * A standard response object for the native answer. The constructor would refuse some statuses
 * and reason phrases and drop "set-cookie", so those come from the answer as they are.
 */
function responseFrom(head: NativeResponseHead, method: string): Response {
  const hasBody = !NULL_BODY_STATUSES.has(head.status);
  const constructible = head.status >= 200 && head.status <= 599;
  const headers = new Headers(head.headers);
  const body = hasBody ? bodyStream(head.rid, announcedBodyLength(method, headers)) : null;
  const response = new Response(body, { status: constructible ? head.status : 200 });
  Object.defineProperties(response, {
    status: { value: head.status },
    statusText: { value: head.statusText },
    ok: { value: head.status >= 200 && head.status <= 299 },
    url: { value: head.url },
    headers: { value: headers },
  });
  return withJoinedBodyReads(response);
}

/** The page side of the desktop shell's HTTP plugin: fetch, send, then the body's chunks. */
export const nativeTransport: Transport = async (url, init) => {
  // Builds the URL, the body bytes and its content type, and refuses a body on GET or HEAD.
  const request = new Request(url, init);
  const bytes = new Uint8Array(await request.arrayBuffer());
  const rid = await invoke<number>("plugin:http|fetch", {
    clientConfig: {
      method: request.method,
      url: request.url,
      headers: bridgeHeaders(init.headers, request),
      data: bytes.length > 0 ? bytes : null,
    },
  });
  const head = readNativeHead(await invoke("plugin:http|fetch_send", { rid }));
  return responseFrom(head, request.method);
};
