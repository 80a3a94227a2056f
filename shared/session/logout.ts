import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { useAuthSessionStore } from "./auth-session-store";

/** What signing out needs of the page's router; react-router's `navigate` fits as it is. */
export type LogoutNavigate = (to: string, options: { replace: true }) => void | Promise<void>;

/**
 * Signs out: forgets the session and every local trace of it, then shows the
 * landing page in place of the current route (no new history entry).
 */
export function logout(navigate: LogoutNavigate): void {
  useAuthSessionStore.getState().clearSession();
  useWorkspaceNavStore.getState().resetForLogout();
  void navigate("/", { replace: true });
}
