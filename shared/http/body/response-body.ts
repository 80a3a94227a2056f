/**
 * Bodies up to this size are decoded and prepared on the page itself: there the work takes a few
 * milliseconds, less than the round trips to the body worker would.
 */
export const PAGE_BODY_LIMIT_BYTES = 1 << 20;

interface BodySizes {
  /** UTF-16 code units of the decoded text. */
  textLength: number;
  /** Bytes of the decoded text in UTF-8: what "Size" shows. */
  byteLength: number;
  /** Set when the body could not take its usual road: the note that says which one it took. */
  slowerRoad?: string;
}

/** A body decoded on the page, its whole text at hand. */
export interface PageBody extends BodySizes {
  held: "page";
  text: string;
}

/**
 * A body decoded and kept by the body worker: a text of tens of megabytes costs the page hundreds
 * of milliseconds to build however it gets there, so the page asks the worker for what it draws.
 */
export interface WorkerBody extends BodySizes {
  held: "worker";
  id: number;
}

/** An answer's whole body decoded as UTF-8, held where it was decoded. */
export type ResponseBody = PageBody | WorkerBody;
