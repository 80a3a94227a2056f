/** One stored header, query parameter or URL-encoded field. */
export interface KeyValueRow {
  /** Stored trimmed. */
  key: string;
  value: string;
  /** False for a row the user switched off. */
  active: boolean;
}

/**
 * The body of a stored request. `content` is always text (JSON texts for the row modes,
 * base64 for binary) and `meta` a plain object whose fields depend on the mode.
 */
export interface RequestBody {
  mode: string;
  content: string;
  meta: Record<string, unknown>;
}

export interface RequestAuth {
  type: string;
  config: Record<string, unknown>;
}

/** A request as the back end returns it. */
export interface StoredRequest {
  id: string;
  collectionId: string;
  name: string;
  method: string;
  url: string;
  headers: KeyValueRow[];
  queryParams: KeyValueRow[];
  /** Absent reads as mode "none". */
  body?: RequestBody;
  /** Absent reads as type "none". */
  auth?: RequestAuth;
  environmentId?: string | null;
  tests?: string;
  position?: number;
}

/** The JSON body of a request's create or update call. */
export interface RequestPayload {
  name: string;
  method: string;
  url: string;
  headers: KeyValueRow[];
  queryParams: KeyValueRow[];
  body: RequestBody;
  auth: RequestAuth;
  environmentId?: string | null;
  tests?: string;
}

export type SavedRequestMode = "updated" | "created" | "copied";

/** What the builder reports after a successful save or rename. */
export interface SavedRequestEvent {
  collectionId: string;
  requestId: string;
  workspaceId: string;
  mode: SavedRequestMode;
  /** The request as the back end stored it, when its answer carried it whole. */
  stored?: StoredRequest;
}

export function emptyBody(): RequestBody {
  return { mode: "none", content: "", meta: {} };
}

export function noAuth(): RequestAuth {
  return { type: "none", config: {} };
}
