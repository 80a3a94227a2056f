import { readListOf, readObject, readText, type StoredObject } from "@/shared/storage/field-readers";
import type { FieldReader } from "@/shared/storage/persisted-store";
import type { StorageWriteOutcome, TextStorage } from "@/shared/storage/text-storage";
import type { EditorStatusKey } from "./editor-status-store";
import type { NotKeptMarks, RequestBuffer, RequestDraft, RequestDraftsState } from "./request-drafts-store";
import { readEditorSnapshot } from "./stored-snapshot";

/** The one text in which earlier releases kept every draft and edit buffer; read once and moved apart. */
export const LEGACY_REQUEST_DRAFTS_KEY = "quarnhub-request-drafts-v1";
/** Which drafts and edit buffers have an entry of their own, and which of them storage did not keep. */
export const REQUEST_DRAFTS_INDEX_KEY = "quarnhub-request-drafts-v2";
export const draftEntryKey = (draftId: string): string => `quarnhub-request-draft-v2:${draftId}`;
export const bufferEntryKey = (requestId: string): string => `quarnhub-request-buffer-v2:${requestId}`;

const ENVELOPE_VERSION = 0;

/** What the page found stored when it started. */
export interface LoadedRequestDrafts extends RequestDraftsState {
  /** The drafts came from the earlier single text, which still has to be moved into entries. */
  fromLegacy: boolean;
}

function hasTexts(value: StoredObject, keys: string[]): boolean {
  return keys.every((key) => typeof value[key] === "string");
}

const readUpdatedAt = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/** What a stored draft and a stored edit buffer both hold, beside the ids of their own. */
type EntryPlacement = Pick<RequestDraft, "workspaceId" | "collectionId" | "updatedAt" | "snapshot">;

/** A stored object with these text fields and a snapshot that can be read, and its placement. */
function readWithSnapshot(value: unknown, texts: string[]): { stored: StoredObject; placement: EntryPlacement } | undefined {
  const stored = readObject(value);
  if (!stored || !hasTexts(stored, ["workspaceId", "collectionId", ...texts])) return undefined;
  const snapshot = readEditorSnapshot(stored.snapshot);
  if (!snapshot) return undefined;
  const placement = {
    workspaceId: stored.workspaceId as string,
    collectionId: stored.collectionId as string,
    updatedAt: readUpdatedAt(stored.updatedAt),
    snapshot,
  };
  return { stored, placement };
}

const readDraft: FieldReader<RequestDraft> = (value) => {
  const read = readWithSnapshot(value, ["id"]);
  return read && { id: read.stored.id as string, ...read.placement };
};

const readBuffer: FieldReader<RequestBuffer> = (value) => {
  const read = readWithSnapshot(value, ["key", "requestId"]);
  if (!read) return undefined;
  const { stored, placement } = read;
  return { key: stored.key as string, requestId: stored.requestId as string, ...placement, pendingEdits: stored.pendingEdits === true };
};

function parsed(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** The `state` of a storage envelope {"state": …, "version": 0}; another version counts as nothing stored. */
function envelopeState(text: string | null): StoredObject | undefined {
  const envelope = readObject(parsed(text));
  if (!envelope) return undefined;
  if (typeof envelope.version === "number" && envelope.version !== ENVELOPE_VERSION) return undefined;
  return readObject(envelope.state);
}

interface IndexLine {
  id: string;
  notKept: boolean;
}

const readIndexLine: FieldReader<IndexLine> = (value) => {
  const line = readObject(value);
  const id = line && readText(line.id);
  return id === undefined ? undefined : { id, notKept: line?.notKept === true };
};
const readIndexLines = readListOf(readIndexLine);

const draftStatusKey = (draftId: string): EditorStatusKey => `draft:${draftId}`;

/** One stored entry: a draft or an edit buffer, under its own key. */
interface Entry {
  storageKey: string;
  statusKey: EditorStatusKey;
  value: RequestDraft | RequestBuffer;
  /** Losing it loses typed work; a buffer without pending edits only repeats the stored request. */
  holdsUnsavedWork: boolean;
}

function entriesOf(state: Pick<RequestDraftsState, "drafts" | "requestBuffers">): Entry[] {
  return [
    ...state.drafts.map((draft) => ({ storageKey: draftEntryKey(draft.id), statusKey: draftStatusKey(draft.id), value: draft, holdsUnsavedWork: true })),
    ...state.requestBuffers.map((buffer) => ({
      storageKey: bufferEntryKey(buffer.requestId),
      statusKey: buffer.requestId,
      value: buffer,
      holdsUnsavedWork: buffer.pendingEdits,
    })),
  ];
}

/**
 * The index text. Buffers are listed in the order of their ids, not of their last write, so that
 * typing in a stored request rewrites only that request's entry; the load orders them by time.
 */
function indexText(state: Pick<RequestDraftsState, "drafts" | "requestBuffers">, notKept: NotKeptMarks): string {
  const line = (id: string, statusKey: EditorStatusKey) => (notKept[statusKey] ? { id, notKept: true } : { id });
  const bufferIds = state.requestBuffers.map((buffer) => buffer.requestId).sort();
  return JSON.stringify({
    state: {
      drafts: state.drafts.map((draft) => line(draft.id, draftStatusKey(draft.id))),
      requestBuffers: bufferIds.map((id) => line(id, id)),
    },
    version: ENVELOPE_VERSION,
  });
}

/** The entries that the index names, each read on its own: a missing or unreadable one costs only itself. */
function loadEntries<T>(storage: TextStorage, lines: IndexLine[], read: FieldReader<T>, keyOf: (id: string) => string, idOf: (value: T) => string): T[] {
  return lines.flatMap(({ id }) => {
    const value = read(parsed(storage.getItem(keyOf(id))));
    return value !== undefined && idOf(value) === id ? [value] : [];
  });
}

/** Reads the drafts and edit buffers as the page finds them at its start: each entry on its own, or the earlier single text. */
export function loadRequestDrafts(storage: TextStorage): LoadedRequestDrafts {
  const index = envelopeState(storage.getItem(REQUEST_DRAFTS_INDEX_KEY));
  if (index) {
    const draftLines = readIndexLines(index.drafts) ?? [];
    const bufferLines = readIndexLines(index.requestBuffers) ?? [];
    const drafts = loadEntries(storage, draftLines, readDraft, draftEntryKey, (draft) => draft.id);
    const requestBuffers = loadEntries(storage, bufferLines, readBuffer, bufferEntryKey, (buffer) => buffer.requestId);
    requestBuffers.sort((first, second) => second.updatedAt - first.updatedAt);
    const notKept: NotKeptMarks = {};
    for (const line of draftLines) if (line.notKept && drafts.some((draft) => draft.id === line.id)) notKept[draftStatusKey(line.id)] = true;
    for (const line of bufferLines) if (line.notKept && requestBuffers.some((buffer) => buffer.requestId === line.id)) notKept[line.id] = true;
    return { drafts, requestBuffers, notKept, fromLegacy: false };
  }
  const legacyText = storage.getItem(LEGACY_REQUEST_DRAFTS_KEY);
  const legacy = envelopeState(legacyText);
  return {
    drafts: (legacy && readListOf(readDraft)(legacy.drafts)) ?? [],
    requestBuffers: (legacy && readListOf(readBuffer)(legacy.requestBuffers)) ?? [],
    notKept: {},
    fromLegacy: legacyText !== null,
  };
}

const isKept = (outcome: StorageWriteOutcome) => outcome !== "refused";

/**
 * Characters of key and text that local storage holds at most for the whole origin, in the engine
 * that holds the most (Chromium counts 5 Mi; the desktop engine's 5 MB hold fewer).
 */
const ORIGIN_QUOTA_CHARACTERS = 5 * 1024 * 1024;

/**
 * Fewer characters than the entry's JSON has: the lengths of the texts that can grow large, each
 * of which its JSON holds whole between quotes. Found without writing the entry out.
 */
function leastEntryLength(entry: Entry): number {
  const { snapshot } = entry.value;
  let length = entry.storageKey.length + snapshot.body.length + snapshot.graphQlQuery.length + snapshot.graphQlVars.length + snapshot.binaryBase64.length;
  for (const row of snapshot.formBodyRows) length += row.value.length + row.fileBase64.length;
  return length;
}

/** An entry that no quota holds: storage is sure to refuse it again, whatever else is stored. */
const neverFits = (entry: Entry) => leastEntryLength(entry) > ORIGIN_QUOTA_CHARACTERS;

/**
 * Keeps every draft and edit buffer in a storage entry of its own, so that one that storage refuses
 * (a quota full, a body too large) costs only itself, and each change writes only what changed.
 * The index is written before the entries it names and after the ones it dropped are removed, so
 * no entry is ever stored that no index finds.
 */
export class RequestDraftsWriter {
  /** The value last handed to storage under each entry key: an unchanged draft is not written again. */
  private readonly handed = new Map<string, Entry["value"]>();
  /** The entry keys that the stored index names: the only ones that may be written. */
  private listed = new Set<string>();
  private storedIndex: string | null = null;
  private notKept: NotKeptMarks = {};
  private legacyToRemove: boolean;

  constructor(
    private readonly storage: TextStorage,
    loaded: LoadedRequestDrafts,
  ) {
    this.legacyToRemove = loaded.fromLegacy;
    if (loaded.fromLegacy) return;
    // What was just loaded is what is stored.
    for (const entry of entriesOf(loaded)) {
      this.handed.set(entry.storageKey, entry.value);
      this.listed.add(entry.storageKey);
    }
    this.notKept = { ...loaded.notKept };
    this.storedIndex = indexText(loaded, this.notKept);
  }

  /** Writes what changed since the last call; gives the marks of the drafts and buffers that storage did not keep. */
  write(state: Pick<RequestDraftsState, "drafts" | "requestBuffers">): NotKeptMarks {
    const entries = entriesOf(state);
    const present = new Set(entries.map((entry) => entry.storageKey));
    let roomMade = false;
    for (const key of [...this.handed.keys()]) {
      if (present.has(key)) continue;
      this.storage.removeItem(key);
      this.handed.delete(key);
      roomMade = true;
    }
    const marks: NotKeptMarks = {};
    for (const entry of entries) {
      if (!this.notKept[entry.statusKey]) continue;
      marks[entry.statusKey] = true;
      // A draft saved or closed leaves room: the ones refused before are tried again at once.
      if (roomMade) this.handed.delete(entry.storageKey);
    }
    this.notKept = marks;
    this.writeIndex(state);
    for (const entry of entries) this.writeEntry(entry);
    this.writeIndex(state);
    if (this.legacyToRemove && this.storedIndex !== null) return this.removeLegacy(state);
    return { ...this.notKept };
  }

  private writeEntry(entry: Entry): void {
    if (this.handed.get(entry.storageKey) === entry.value) return;
    // Not named by the stored index yet: tried again with the next change.
    const kept = this.listed.has(entry.storageKey) && !this.refusedAgain(entry) && isKept(this.storage.setItem(entry.storageKey, JSON.stringify(entry.value)));
    if (this.listed.has(entry.storageKey)) this.handed.set(entry.storageKey, entry.value);
    if (kept) {
      delete this.notKept[entry.statusKey];
    } else if (entry.holdsUnsavedWork) {
      this.notKept[entry.statusKey] = true;
    } else {
      // Its older state could hold edits that are no longer pending; without it the stored request opens.
      this.storage.removeItem(entry.storageKey);
      delete this.notKept[entry.statusKey];
    }
  }

  /**
   * Storage refused the entry and will refuse it as long as it is this large: it is not written out
   * and handed over again after every key, which for a body of megabytes held the page each time.
   */
  private refusedAgain(entry: Entry): boolean {
    return this.notKept[entry.statusKey] === true && neverFits(entry);
  }

  private writeIndex(state: Pick<RequestDraftsState, "drafts" | "requestBuffers">): void {
    const text = indexText(state, this.notKept);
    if (text === this.storedIndex) return;
    if (!isKept(this.storage.setItem(REQUEST_DRAFTS_INDEX_KEY, text))) return;
    this.storedIndex = text;
    this.listed = new Set(entriesOf(state).map((entry) => entry.storageKey));
  }

  /** The earlier single text is moved: without it, the entries that did not fit beside it are tried again. */
  private removeLegacy(state: Pick<RequestDraftsState, "drafts" | "requestBuffers">): NotKeptMarks {
    this.storage.removeItem(LEGACY_REQUEST_DRAFTS_KEY);
    this.legacyToRemove = false;
    if (Object.keys(this.notKept).length === 0) return { ...this.notKept };
    this.handed.clear();
    return this.write(state);
  }
}
