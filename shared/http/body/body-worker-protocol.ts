import type { BodyQuery } from "./body-query";

/** The text of a failed query for a body the worker no longer holds. */
export const BODY_GONE = "La respuesta ya no está disponible: envíala de nuevo.";

/** The page's messages to the body worker; `call` numbers the answer that comes back. */
export type BodyWorkerRequest =
  /**
   * Decodes the body and keeps it under the page's id. Its bytes come transferred (not copied) or as
   * a blob, which crosses as a reference and is read in the worker.
   */
  | { op: "hold"; call: number; id: number; bytes: BodyBytes }
  | { op: "query"; call: number; id: number; query: BodyQuery }
  /** The page no longer refers to the body. */
  | { op: "release"; id: number };

export type BodyBytes = ArrayBuffer | Blob;

/** Told apart by shape: a blob may come from another realm (the fetch of tests, say). */
export function isBlob(bytes: BodyBytes): bytes is Blob {
  return typeof (bytes as Blob).arrayBuffer === "function";
}

export interface HeldBodySizes {
  textLength: number;
  byteLength: number;
}

export type BodyWorkerReply =
  /** Sent once when the worker has started. */
  | { op: "ready" }
  | { op: "answer"; call: number; ok: true; value: unknown }
  | { op: "answer"; call: number; ok: false; message: string };
