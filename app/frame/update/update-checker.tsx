import { useEffect } from "react";
import { apiBaseUrl, appVersion } from "@/shared/config";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useUpdateNoticeStore } from "@/shared/stores/update-notice-store";
import { runUpdateCheck } from "./update-check";

// Once per loaded document: a remount of the frame must not ask the back end again.
let updateCheckStarted = false;

export function UpdateChecker() {
  useEffect(() => {
    if (updateCheckStarted) return;
    updateCheckStarted = true;
    void runUpdateCheck({
      fetch: (input, init) => fetch(input, init),
      baseUrl: apiBaseUrl,
      localVersion: appVersion,
      wait: (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds)),
      readToken: () => useAuthSessionStore.getState().token,
      showNotice: (remote, local) => useUpdateNoticeStore.getState().show(remote, local),
    });
  }, []);
  return null;
}
