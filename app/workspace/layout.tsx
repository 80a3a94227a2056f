import type { ReactNode } from "react";

/** The workspace's frame around its page. */
export default function WorkspaceLayout({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
