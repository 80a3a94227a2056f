import { useLayoutEffect, useState, type ReactNode } from "react";
import { Navigate } from "react-router";
import { FullScreenMessage } from "./full-screen-message";
import type { GuardOutcome } from "./guard-outcome";

/**
 * False on the first render, true after mounting: guards decide only then, so a prerendered guarded
 * page is empty and the first render in the web view matches it. Marked in a layout effect, so the
 * decided page is drawn before the browser paints the empty one.
 */
function useMounted(): boolean {
  const [mounted, setMounted] = useState(false);
  // The second render is the point: it is the first one that may differ from the prerendered page.
  // eslint-disable-next-line react-hooks/set-state-in-effect
  useLayoutEffect(() => setMounted(true), []);
  return mounted;
}

/** Draws what a guard decided; redirects replace the route, so they leave no history entry. */
export function GuardView({ outcome, children }: { outcome: GuardOutcome; children: ReactNode }) {
  const mounted = useMounted();
  if (!mounted) return null;
  switch (outcome.kind) {
    case "children":
      return <>{children}</>;
    case "nothing":
      return null;
    case "message":
      return <FullScreenMessage label={outcome.label} />;
    case "redirect":
      return (
        <>
          {outcome.label && <FullScreenMessage label={outcome.label} />}
          <Navigate to={outcome.to} replace />
        </>
      );
  }
}
