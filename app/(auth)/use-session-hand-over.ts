import { useLayoutEffect, useRef } from "react";
import { useLocation, useNavigate } from "react-router";

/**
 * Opens the page a new session leads to, then stores the session.
 *
 * The guest guard around sign-in and registration sends anyone with a token to the workspace. The
 * store's update renders before the router's (a transition), so a session stored first would win
 * over the target of the hand-over, an invitation above all. The session is therefore stored as the
 * page leaves the screen, in the same commit that shows the target; a target on this very route
 * never unmounts the page, so there it is stored at once.
 */
export function useSessionHandOver(): (target: string, storeSession: () => void) => void {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const pending = useRef<(() => void) | null>(null);

  useLayoutEffect(
    () => () => {
      const storeSession = pending.current;
      pending.current = null;
      storeSession?.();
    },
    [],
  );

  return (target, storeSession) => {
    if (new URL(target, "http://pages.invalid").pathname === pathname) {
      storeSession();
      return;
    }
    pending.current = storeSession;
    void navigate(target, { replace: true });
  };
}
