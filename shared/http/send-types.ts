import type { ResponseBody } from "./body/response-body";

/** One part of a multipart form, in the order the form sends it. */
export type MultipartPart =
  | { kind: "text"; name: string; value: string }
  | { kind: "file"; name: string; fileName: string; bytes: Uint8Array };

export interface UrlEncodedForm {
  kind: "urlencoded";
  /** Ordered; repeated names stay. */
  pairs: [string, string][];
}

export interface MultipartForm {
  kind: "multipart";
  parts: MultipartPart[];
}

export type SendBody = string | UrlEncodedForm | MultipartForm | Uint8Array | null;

/** What the page asks to send. */
export interface SendRequest {
  /** Absent or empty means "GET"; upper-cased before use. */
  method?: string;
  /** Placeholders already resolved; used unchanged. */
  url: string;
  query?: Record<string, unknown>;
  headers?: Record<string, unknown>;
  body?: SendBody;
}

/** What came back. */
export interface ResponseSnapshot {
  status: number;
  statusText: string;
  /** Lower-case names; the values of "set-cookie" one per line. */
  headers: Record<string, string>;
  /** The whole body decoded as UTF-8 (the Fetch standard's text), on the page or in the body worker. */
  body: ResponseBody;
  /** From the hand-over to the transport until the whole body was read. */
  durationMs: number;
  usedNativeTransport: boolean;
}

/** Estimates of what one send moved. */
export interface TransferStats {
  requestBytes: number;
  responseBytes: number;
  uploadBps: number;
  downloadBps: number;
}

/** The call both transports answer: the web view's fetch, or the desktop shell's native client. */
export type Transport = (url: string, init: { method: string; headers: Headers; body: BodyInit | null }) => Promise<Response>;
