import { bytesToBase64 } from "../base64";
import { HEX_BYTES_PER_LINE, hexDumpLine } from "../hex-dump";
import type { BodyFormat, BodyView } from "../response-format";
import { bodyViewBytes, bodyViewText } from "./body-view-text";
import type { DecodedBody } from "./decoded-body";
import { splitsSurrogatePair } from "./surrogate-pairs";
import type { JsonContainerSummary, JsonEntriesPage } from "./json-entries";

// 57 bytes give 76 characters with no padding inside: the lines join into the whole encoding.
export const BASE64_BYTES_PER_LINE = 57;

/**
 * The body's own text, the text pretty-printed as JSON when it parses (else the text), or the whole
 * text of one leaf of its JSON tree: the leaf under `key` in the container at `path`.
 */
export type TextSource = "body" | "pretty-json" | { leaf: { path: string[]; key: string } };
export type DumpKind = "hex" | "base64";

/** What a view asks of a body; every answer is a plain value the worker can post. */
export type BodyQuery =
  | { kind: "text"; source: TextSource; end: number }
  | { kind: "document"; limit: number }
  | { kind: "text-rows"; source: TextSource; columns: number; first: number; count: number }
  | { kind: "json-root" }
  | { kind: "json-entries"; path: string[]; count: number }
  | { kind: "dump-lines"; dump: DumpKind; first: number; count: number }
  | { kind: "view-text"; view: BodyView; format: BodyFormat }
  | { kind: "view-bytes"; view: BodyView; format: BodyFormat };

export interface BodyAnswers {
  /** The text's first `end` code units, and its whole length. */
  text: { text: string; length: number };
  /** The rows from `first` on (fewer near the end) of the text wrapped at `columns`, and how many it has. */
  /**
   * The trimmed text's first `limit` code units (one fewer where the cut would halve a surrogate
   * pair), and the trimmed text's whole length: what the preview frame is given.
   */
  document: { text: string; length: number };
  "text-rows": { first: number; rows: string[]; rowCount: number };
  /** The parsed body when it is a JSON object or array, else null. */
  "json-root": { container: JsonContainerSummary | null };
  "json-entries": JsonEntriesPage;
  /** The lines from `first` on; fewer near the end. */
  "dump-lines": { first: number; lines: string[] };
  "view-text": string;
  /** The view's text as UTF-8, which a copy or a file takes without the page ever building the string. */
  "view-bytes": Uint8Array;
}

export type BodyAnswer<Query extends BodyQuery> = BodyAnswers[Query["kind"]];

const bytesPerLine: Record<DumpKind, number> = { hex: HEX_BYTES_PER_LINE, base64: BASE64_BYTES_PER_LINE };

export function dumpLineCount(dump: DumpKind, byteLength: number): number {
  return Math.ceil(byteLength / bytesPerLine[dump]);
}

function dumpLine(dump: DumpKind, bytes: Uint8Array, index: number): string {
  if (dump === "hex") return hexDumpLine(bytes, index);
  return bytesToBase64(bytes.subarray(index * BASE64_BYTES_PER_LINE, (index + 1) * BASE64_BYTES_PER_LINE));
}

function dumpLines(body: DecodedBody, dump: DumpKind, first: number, count: number): BodyAnswers["dump-lines"] {
  const bytes = body.utf8;
  const end = Math.min(dumpLineCount(dump, bytes.length), first + count);
  const lines: string[] = [];
  for (let index = first; index < end; index += 1) lines.push(dumpLine(dump, bytes, index));
  return { first, lines };
}

function answer(body: DecodedBody, query: BodyQuery): BodyAnswers[keyof BodyAnswers] {
  switch (query.kind) {
    case "text": {
      const text = body.sourceText(query.source);
      return { text: query.end >= text.length ? text : text.slice(0, query.end), length: text.length };
    }
    case "document": {
      const trimmed = body.text.trim();
      if (trimmed.length <= query.limit) return { text: trimmed, length: trimmed.length };
      const end = splitsSurrogatePair(trimmed, query.limit) ? query.limit - 1 : query.limit;
      return { text: trimmed.slice(0, end), length: trimmed.length };
    }
    case "text-rows": {
      const rows = body.rowsOf(query.source);
      const columns = Math.max(1, Math.floor(query.columns));
      return { first: query.first, rows: rows.rows(columns, query.first, query.count), rowCount: rows.rowCount(columns) };
    }
    case "json-root":
      return { container: body.jsonTree.rootSummary() };
    case "json-entries":
      return body.jsonTree.entries(query.path, query.count);
    case "dump-lines":
      return dumpLines(body, query.dump, query.first, query.count);
    case "view-text":
      return bodyViewText(body, query.view, query.format);
    case "view-bytes":
      return bodyViewBytes(body, query.view, query.format);
  }
}

/** Answers a view's query from the decoded body, on the page or in the body worker alike. */
export function answerBodyQuery<Query extends BodyQuery>(body: DecodedBody, query: Query): BodyAnswer<Query> {
  return answer(body, query) as BodyAnswer<Query>;
}
