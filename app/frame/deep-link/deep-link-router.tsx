import { useEffect, useRef } from "react";
import { useNavigate } from "react-router";
import { deepLinkRoute } from "./deep-link-route";

export const DEEP_LINK_EVENT = "deep-link-received";

function payloadText(payload: unknown): string {
  return typeof payload === "string" ? payload : String(payload);
}

/** Sends the links of the product's scheme, which the desktop program forwards, to their pages. */
export function DeepLinkRouter() {
  const navigate = useNavigate();
  const navigateRef = useRef(navigate);
  useEffect(() => {
    navigateRef.current = navigate;
  }, [navigate]);

  useEffect(() => {
    let unmounted = false;
    let unlisten: (() => Promise<void>) | null = null;
    const stop = (stopListening: () => Promise<void>) => void stopListening().catch(() => undefined);

    void (async () => {
      try {
        // Loaded on demand: a page in an ordinary browser never needs the event binding.
        const { listen } = await import("@/shared/bridge/events");
        if (unmounted) return;
        const stopListening = await listen<unknown>(DEEP_LINK_EVENT, (event) => {
          const route = deepLinkRoute(payloadText(event.payload));
          if (route) void navigateRef.current(route);
        });
        if (unmounted) stop(stopListening);
        else unlisten = stopListening;
      } catch {
        // Outside the desktop program there is no bridge to listen on: deep links simply do not exist.
      }
    })();

    return () => {
      unmounted = true;
      if (unlisten) stop(unlisten);
    };
  }, []);

  return null;
}
