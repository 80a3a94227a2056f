import type { BodyQuery } from "./body-query";

/** The text of a failed query for a body the worker no longer holds. */
export const BODY_GONE = "La respuesta ya no está disponible: envíala de nuevo.";

/** The page's messages to the body worker; `call` numbers the answer that comes back. */
export type BodyWorkerRequest =
  /** Decodes the bytes (transferred, not copied) and keeps the body under the page's id. */
  | { op: "hold"; call: number; id: number; bytes: ArrayBuffer }
  | { op: "query"; call: number; id: number; query: BodyQuery }
  /** The page no longer refers to the body. */
  | { op: "release"; id: number };

export interface HeldBodySizes {
  textLength: number;
  byteLength: number;
}

export type BodyWorkerReply =
  /** Sent once when the worker has started. */
  | { op: "ready" }
  | { op: "answer"; call: number; ok: true; value: unknown }
  | { op: "answer"; call: number; ok: false; message: string };
