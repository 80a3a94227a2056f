import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { toast } from "sonner";
import type { VariableMap } from "@/shared/collections/variables";
import { buildSendRequest } from "@/shared/http/build-send-request";
import { isDesktopShell } from "@/shared/http/desktop-shell";
import { quarnFetch } from "@/shared/http/quarn-fetch";
import { formatFromContentType, type BodyFormat, type BodyView, type ResponseTab } from "@/shared/http/response-format";
import { GET_WITH_BODY_WARNING, sendFailure, type SendFailure } from "@/shared/http/send-failure";
import type { ResponseSnapshot, TransferStats } from "@/shared/http/send-types";
import { estimateRequestBytes, transferStats } from "@/shared/http/transfer-stats";
import type { EditorState } from "@/shared/request/editor-state";

export interface SendRequestInputs {
  state: EditorState;
  /** The collection's effective variables. */
  variables: VariableMap;
  /** The editor's load counter: a new value means another request is on screen. */
  loadGeneration: number;
}

/** The response area of one builder, in memory only. */
export interface ResponseArea {
  response: ResponseSnapshot | null;
  errorLine: string | null;
  /** The native reason behind the error line, for its tooltip. */
  errorReason: string | null;
  stats: TransferStats | null;
  sending: boolean;
  panelOpen: boolean;
  tab: ResponseTab;
  view: BodyView;
  format: BodyFormat;
  setPanelOpen(open: boolean): void;
  setTab(tab: ResponseTab): void;
  setView(view: BodyView): void;
  setFormat(format: BodyFormat): void;
}

export interface SendRequestControls {
  area: ResponseArea;
  /** Started by "Enviar". */
  sendRequest(): Promise<void>;
}

interface Received {
  response: ResponseSnapshot;
  stats: TransferStats;
  generation: number;
}

function notifyStatus(response: ResponseSnapshot): void {
  const text = `HTTP ${response.status} · ${response.durationMs} ms`;
  if (response.status >= 200 && response.status <= 299) toast.success(text);
  else if (response.status >= 400) toast.warning(text);
  else toast(text);
}

/**
 * The builder's send pipeline and response area. An answer or a failure belongs to the request that
 * was on screen when it was sent: once the editor loads another one, what arrives later is only
 * notified, never shown under the request now on screen.
 */
export function useSendRequest({ state, variables, loadGeneration }: SendRequestInputs): SendRequestControls {
  const [received, setReceived] = useState<Received | null>(null);
  const [error, setError] = useState<SendFailure | null>(null);
  const [sending, setSending] = useState(false);
  const [panelOpen, setPanelOpen] = useState(true);
  const [tab, setTab] = useState<ResponseTab>("body");
  const [view, setView] = useState<BodyView>("pretty");
  const [format, setFormat] = useState<BodyFormat>("text");

  const latest = useRef({ state, variables, loadGeneration });
  useLayoutEffect(() => {
    latest.current = { state, variables, loadGeneration };
  });
  const sendingRef = useRef(false);

  const sendRequest = useCallback(async () => {
    if (sendingRef.current) return;
    const { state: editorState, variables: effective, loadGeneration: generation } = latest.current;
    setError(null);
    setReceived(null);

    const built = buildSendRequest(editorState, effective);
    if (!built.ok) {
      setError({ text: built.refusal.errorLine, reason: null });
      toast.error(built.refusal.notification);
      return;
    }
    const { request } = built;
    if (!isDesktopShell() && (request.method || "GET").toUpperCase() === "GET" && request.body !== null) {
      toast.warning(GET_WITH_BODY_WARNING);
    }

    sendingRef.current = true;
    setSending(true);
    try {
      const requestBytes = estimateRequestBytes(request.headers, request.query, request.body);
      const response = await quarnFetch(request);
      if (latest.current.loadGeneration === generation) {
        setReceived({ response, stats: transferStats(requestBytes, response), generation });
        setFormat(formatFromContentType(response.headers["content-type"]));
        setPanelOpen(true);
        setTab("body");
      }
      notifyStatus(response);
    } catch (failure) {
      const reported = sendFailure(failure);
      if (latest.current.loadGeneration === generation) setError(reported);
      toast.warning(reported.text);
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  }, []);

  // Every load of the editor clears the response; the error line stays until the next send.
  const current = received && received.generation === loadGeneration ? received : null;

  return {
    area: {
      response: current?.response ?? null,
      errorLine: error?.text ?? null,
      errorReason: error?.reason ?? null,
      stats: current?.stats ?? null,
      sending,
      panelOpen,
      tab,
      view,
      format,
      setPanelOpen,
      setTab,
      setView,
      setFormat,
    },
    sendRequest,
  };
}
