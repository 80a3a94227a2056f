import { useEffect, useState } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";

/** A stored session that never loads (unreadable storage) must not keep the pages waiting forever. */
export const HYDRATION_WAIT_LIMIT_MS = 2000;

const hasHydrated = () => useAuthSessionStore.persist.hasHydrated();

/** True once the session store has loaded its stored state, or at the latest after the wait limit. */
export function useAuthHydrated(): boolean {
  const [hydrated, setHydrated] = useState(hasHydrated);

  useEffect(() => {
    let active = true;
    const markHydrated = () => {
      if (active) setHydrated(true);
    };
    const check = () => {
      if (hasHydrated()) markHydrated();
    };
    check();
    queueMicrotask(check);
    const unsubscribeStore = useAuthSessionStore.subscribe(check);
    const unsubscribeFinish = useAuthSessionStore.persist.onFinishHydration(markHydrated);
    const immediateCheck = setTimeout(check, 0);
    const waitLimit = setTimeout(markHydrated, HYDRATION_WAIT_LIMIT_MS);
    return () => {
      active = false;
      clearTimeout(immediateCheck);
      clearTimeout(waitLimit);
      unsubscribeStore();
      unsubscribeFinish();
    };
  }, []);

  return hydrated;
}
