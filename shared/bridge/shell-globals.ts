/**
 * The two globals that the desktop program's page script defines before the page's own scripts run.
 * Outside the desktop program neither exists.
 *
 * Wire contract with the native side (one JSON text each way):
 * - `post(text)` sends {"cmd": command key, "args": arguments} and resolves with the reply's JSON text,
 *   or rejects with an Error whose message is the native error text (a refused command included).
 * - Byte arrays travel as {"$bytes": Base64} in both directions (see wire.ts).
 * - Events reach the page as `deliver(handlerId, eventText)`, eventText being the JSON of
 *   {"event": name, "id": listener id, "payload": value}; `deliver` calls the callback that the page
 *   registered in `callbacks` under that id and ignores unknown ids.
 */
export interface ShellInternals {
  post(text: string): Promise<string>;
  callbacks: Map<number, (eventText: string) => void>;
  deliver(handlerId: number, eventText: string): void;
}

export interface ShellInfo {
  readonly version: string;
}

/**
 * The binary channel that the desktop program's web-process extension defines in the top frame of
 * its own pages. `post(text, into)` takes the same command text as the page bridge and is decided
 * the same way; a reply that is one byte array arrives as a Uint8Array (written into `into` when it
 * fits there, and then the view of it), any other as its JSON text. Absent when the extension is not
 * loaded, and in every other frame.
 */
export interface ShellBinaryChannel {
  post(text: string, into?: Uint8Array): Promise<Uint8Array | string>;
}

declare global {
  interface Window {
    __QUARN_SHELL_INTERNALS__?: ShellInternals;
    __QUARN_SHELL__?: ShellInfo;
    __QUARN_SHELL_BINARY__?: ShellBinaryChannel;
    /**
     * True in the one document that the desktop program loaded again on its own after the window's
     * page process died (and in the one loaded from its failure view); absent on a normal start or
     * reload.
     */
    __QUARN_SHELL_RECOVERED__?: boolean;
    /**
     * The free space for web storage when the document started, in bytes, as the desktop program
     * last measured it; later figures come with the event "storage-space-changed".
     */
    __QUARN_SHELL_STORAGE_SPACE__?: { readonly freeBytes: number };
  }
}

/** True when the desktop program's page bridge is present; evaluated on every call. */
export function isDesktopShell(): boolean {
  return typeof window !== "undefined" && (window.__QUARN_SHELL_INTERNALS__ !== undefined || window.__QUARN_SHELL__ !== undefined);
}

/** The page bridge, or an error that says the page runs outside the desktop program. */
export function shellInternals(): ShellInternals {
  const internals = typeof window !== "undefined" ? window.__QUARN_SHELL_INTERNALS__ : undefined;
  if (!internals) throw new Error("El puente de la aplicación de escritorio no está disponible");
  return internals;
}

/** The binary channel, or undefined where the page bridge alone must serve. */
export function shellBinaryChannel(): ShellBinaryChannel | undefined {
  return typeof window !== "undefined" ? window.__QUARN_SHELL_BINARY__ : undefined;
}

/** True when the desktop program loaded this document again after the window's page process died. */
export function pageWasRecovered(): boolean {
  return typeof window !== "undefined" && window.__QUARN_SHELL_RECOVERED__ === true;
}
