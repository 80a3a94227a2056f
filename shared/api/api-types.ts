/**
 * The second argument of `apiFetch`. Everything besides the four own fields goes
 * to the web view's fetch unchanged (`method` defaults to "GET").
 */
export interface ApiCallOptions extends Omit<RequestInit, "headers"> {
  /** Session token, sent as "Authorization"; without one no version check runs. */
  token?: string | null;
  /** Sent as "X-Workspace-Id"; also tells the version check which organisation the call concerns. */
  workspaceId?: string;
  /** Skips the version check before and after the call. */
  skipOrgFingerprint?: boolean;
  /** Extra request headers, kept as given. */
  headers?: HeadersInit;
}

/** The JSON body of a failed back-end call. */
export interface ApiErrorBody {
  error: string;
}
