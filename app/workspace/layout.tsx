import { useEffect, useState, type ReactNode } from "react";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { loadWorkspaceTree } from "./load-workspace-tree";
import { WorkspaceNavigator } from "./navigator/workspace-navigator";

/** The workspace's frame: loads the tree for the session and lays the navigation beside the page. */
export default function WorkspaceLayout({ children }: { children: ReactNode }) {
  const token = useAuthSessionStore((state) => state.token);
  const [errorLine, setErrorLine] = useState<string | null>(null);

  useEffect(() => {
    if (!token) return;
    let current = true;
    void loadWorkspaceTree(token).then((error) => {
      if (current) setErrorLine(error);
    });
    return () => {
      current = false;
    };
  }, [token]);

  if (!token) return null;
  return (
    <div className="flex h-screen min-h-0">
      <aside className="flex w-80 shrink-0 flex-col border-r border-border">
        {errorLine ? <p className="px-3 pt-3 text-sm text-red-400">{errorLine}</p> : null}
        <WorkspaceNavigator />
      </aside>
      <main className="min-w-0 flex-1">{children}</main>
    </div>
  );
}
